// Key combinations as stored text: modifiers in the order Ctrl, Shift, Alt, Win, then the key.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <optional>

namespace vorn {
namespace shell {

// "Ctrl+Alt+A"; the empty text for no key.
QString KeyCombinationText(QKeyCombination combination);

// Splits at "+" and blanks, knows the modifier names (also Russian and the Meta/Super
// spellings) and the key's name; a text without exactly one key gives nothing.
std::optional<QKeyCombination> ParseKeyCombination(const QString& text);

// Whether the X server or the console takes the combination before any program sees it:
// Ctrl+Alt+F1 ... F12 switch consoles, Ctrl+Alt+Backspace ends the X server and
// Ctrl+Alt+Delete belongs to the console and the session. A grab of one never fires.
bool ReservedBySystem(QKeyCombination combination);

}  // namespace shell
}  // namespace vorn
