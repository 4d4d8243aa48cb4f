// Messages and questions of the service on the terminal, for the `vorn` tool.
#include "cli/ConsoleUserInterface.h"

#include <unistd.h>

#include <cctype>
#include <mutex>

#include "platform/DisplayText.h"

namespace vorn::cli {

namespace {

std::mutex& ConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}

const char* Prefix(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Warning:
            return "warning: ";
        case platform::MessageIcon::Error:
            return "error: ";
        default:
            return "";
    }
}

// The service's messages may name files, whose names may hold any bytes.
void WriteText(std::FILE* out, std::string_view title, std::string_view text) {
    if (!title.empty())
        std::fprintf(out, "%s: ", platform::DisplayText(title).c_str());
    std::fputs(platform::DisplayText(text).c_str(), out);
}

}  // namespace

void ConsoleUserInterface::Message(std::string_view text, platform::MessageIcon icon,
                                   std::string_view title) {
    std::lock_guard lock(ConsoleMutex());
    std::fputs(Prefix(icon), out_);
    WriteText(out_, title, text);
    std::fputc('\n', out_);
    std::fflush(out_);
}

bool ConsoleUserInterface::Ask(std::string_view text, platform::MessageIcon /*icon*/,
                               std::string_view title) {
    std::lock_guard lock(ConsoleMutex());
    WriteText(out_, title, text);
    std::FILE* tty = ttyPath_.empty() ? nullptr : std::fopen(ttyPath_.c_str(), "r");
    if (tty == nullptr) {
        std::fputs(" [y/N] no (no terminal to ask on)\n", out_);
        std::fflush(out_);
        return false;
    }
    bool yes = false;
    for (;;) {
        std::fputs(" [y/N] ", out_);
        std::fflush(out_);
        std::string line;
        int c = 0;
        while ((c = std::fgetc(tty)) != EOF && c != '\n')
            line += static_cast<char>(c);
        std::string word;
        for (const char ch : line)
            if (!std::isspace(static_cast<unsigned char>(ch)))
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (word == "y" || word == "yes") {
            yes = true;
            break;
        }
        // End of input or an empty line means the default, No.
        if (c == EOF || word.empty() || word == "n" || word == "no")
            break;
        std::fputs("Please answer yes or no.", out_);
    }
    std::fclose(tty);
    return yes;
}

void ConsoleUserInterface::Beep() {
    std::lock_guard lock(ConsoleMutex());
    // A bell into a pipe or log file is noise, not a signal.
    if (isatty(fileno(out_))) {
        std::fputc('\a', out_);
        std::fflush(out_);
    }
}

}  // namespace vorn::cli
