// The `vorn` tool's commands: each command file registers itself with one static object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::cli {

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

struct Command {
    std::string_view name;     // first word after `vorn`, e.g. "hash" or "key"
    std::string_view summary;  // one line for `vorn --help`
    // args excludes the program and the command name.
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& AllCommands();

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

}  // namespace vorn::cli
