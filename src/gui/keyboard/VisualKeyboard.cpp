// The on-screen keyboard's typed text: appended to key by key, wiped when emptied.
#include "gui/keyboard/VisualKeyboard.h"

#include "crypto/Wipe.h"

namespace vorn::tools {

void TypedText::Press(std::size_t index) {
    if (index < kKeyboardKeys.size())
        crypto::SecureAppend(text_, std::string_view(&kKeyboardKeys[index].character, 1));
}

void TypedText::Clear() {
    crypto::SecureClear(text_);
}

std::string TypedText::Shown(bool hidden) const {
    return hidden ? std::string(text_.size(), '*') : text_;
}

TypedText& TypedText::ForTheRun() {
    static TypedText text;
    return text;
}

}  // namespace vorn::tools
