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

}  // namespace shell
}  // namespace vorn
