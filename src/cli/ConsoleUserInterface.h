// The `vorn` tool's way of speaking to the user: messages on stderr, questions on the terminal.
#pragma once

#include <cstdio>
#include <string>

#include "platform/UserInterface.h"

namespace vorn::cli {

class ConsoleUserInterface : public platform::UserInterface {
  public:
    // out receives messages and questions; answers are read from the terminal at ttyPath.
    // Without a terminal every question is answered No, and says so.
    explicit ConsoleUserInterface(std::FILE* out = stderr, std::string ttyPath = "/dev/tty")
        : out_(out), ttyPath_(std::move(ttyPath)) {}

    void Message(std::string_view text,
                 platform::MessageIcon icon = platform::MessageIcon::Information,
                 std::string_view title = {}) override;
    bool Ask(std::string_view text, platform::MessageIcon icon = platform::MessageIcon::Question,
             std::string_view title = {}) override;
    void Beep() override;

  private:
    std::FILE* out_;
    std::string ttyPath_;
};

}  // namespace vorn::cli
