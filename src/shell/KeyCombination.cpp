// Key combinations as stored text: modifiers in the order Ctrl, Shift, Alt, Win, then the key.
#include "shell/KeyCombination.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>

namespace vorn {
namespace shell {

namespace {
// Names are compared in lowercase. German "Strg" and the Cyrillic spellings give the same modifier
// as their English names.
std::optional<Qt::KeyboardModifier> ModifierNamed(const QString& name) {
    const QString n = name.toLower();
    if (n == "ctrl" || n == "control" || n == "strg" || n == "ктрл")
        return Qt::ControlModifier;
    if (n == "shift" || n == "шифт")
        return Qt::ShiftModifier;
    if (n == "alt" || n == "альт")
        return Qt::AltModifier;
    if (n == "win" || n == "meta" || n == "super" || n == "вин")
        return Qt::MetaModifier;
    return std::nullopt;
}

// Key_unknown is counted with the modifier keys, so a press of modifiers alone never becomes a
// key.
bool IsModifierKey(Qt::Key key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown;
}
}  // namespace

// Both Ctrl and Alt are required, and extra modifiers still count. For example, Ctrl+Shift+Alt+F3
// is reserved, while Ctrl+F3 and Alt+Delete are not.
bool ReservedBySystem(QKeyCombination combination) {
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (!(modifiers & Qt::ControlModifier) || !(modifiers & Qt::AltModifier))
        return false;
    const int key = combination.key();
    return (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Backspace ||
           key == Qt::Key_Delete;
}

QString KeyCombinationText(QKeyCombination combination) {
    const Qt::Key key = combination.key();
    // Modifiers with no real key give the empty text rather than a text like "Ctrl+".
    if (IsModifierKey(key) || key == 0)
        return {};
    QString text;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (mods & Qt::ControlModifier)
        text += "Ctrl+";
    if (mods & Qt::ShiftModifier)
        text += "Shift+";
    if (mods & Qt::AltModifier)
        text += "Alt+";
    if (mods & Qt::MetaModifier)
        text += "Win+";
    // The portable text keeps key names in English, whatever the locale, so a stored text parses
    // back with the portable form below.
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

std::optional<QKeyCombination> ParseKeyCombination(const QString& text) {
    // A run of "+" and blanks is one separator. "ctrl + alt+a" therefore splits into three parts
    // and gives Ctrl|Alt with Key_A.
    static const QRegularExpression separators("[+\\s]+");
    Qt::KeyboardModifiers mods;
    std::optional<Qt::Key> key;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        if (auto mod = ModifierNamed(part)) {
            mods |= *mod;
            continue;
        }
        const QKeySequence sequence = QKeySequence::fromString(part, QKeySequence::PortableText);
        // The part must name exactly one key, and only one such part is allowed. A second key
        // gives nothing.
        if (sequence.count() != 1 || key)
            return std::nullopt;
        const QKeyCombination one = sequence[0];
        // The key part must not itself be a modifier key, such as "AltGr", or carry modifiers.
        if (one.keyboardModifiers() != Qt::NoModifier || IsModifierKey(one.key()))
            return std::nullopt;
        key = one.key();
    }
    // Modifiers alone, or an empty text, give nothing.
    if (!key)
        return std::nullopt;
    return QKeyCombination(mods, *key);
}

}  // namespace shell
}  // namespace vorn
