// Reading passwords for the commands: never from the command line itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/Args.h"
#include "crypto/Secret.h"

namespace vorn::cli {

// Where a command takes its password from: --password-file F (first line),
// --password-fd N (first line), else the terminal without echo.
struct SecretSource {
    std::optional<std::string> file;
    std::optional<int> fd;

    // Consumes --password-file and --password-fd from args.
    static SecretSource FromArgs(Args& args);
};

// Reads one secret. The line ending is dropped. Throws std::runtime_error with a clear
// message when no source is available (no terminal and no file) or the source is unreadable.
crypto::Secret ReadSecret(const SecretSource& source, std::string_view prompt);

// True when there is a terminal to ask on, so a command can ask twice for a new password.
bool SecretFromTerminal(const SecretSource& source);

}  // namespace vorn::cli
