// How code below the dialogs speaks to the user: message boxes, yes/no questions, the beep.
#pragma once

#include <string_view>

namespace vorn::platform {

// The icon of a message box; Plain is a box without an icon.
enum class MessageIcon { Plain, Information, Warning, Error, Question };

// The answer to a question that may also be called off.
enum class Answer { Yes, No, Cancel };

// Implemented with message boxes by the desktop program, with stderr by the `vorn` tool and by
// a recording fake in tests. Texts are UTF-8. Implementations may be called from a worker
// thread and must then show the box on their own thread and wait for it.
class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // A modal message with an OK button; returns when the user has seen it.
    virtual void Message(std::string_view text, MessageIcon icon = MessageIcon::Information,
                         std::string_view title = {}) = 0;
    // A modal question with Yes and No; true only for Yes.
    virtual bool Ask(std::string_view text, MessageIcon icon = MessageIcon::Question,
                     std::string_view title = {}) = 0;
    // A modal question with Yes, No and Cancel (closing it is Cancel). Where no Cancel can be
    // offered, the question is put as Ask puts it.
    virtual Answer AskOrCancel(std::string_view text, MessageIcon icon = MessageIcon::Question,
                               std::string_view title = {}) {
        return Ask(text, icon, title) ? Answer::Yes : Answer::No;
    }
    // The system beep.
    virtual void Beep() = 0;
};

}  // namespace vorn::platform
