// `vorn key SUBCOMMAND`: each subcommand registers itself, so other files can add their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::cli {

struct KeySubcommand {
    std::string_view name;     // word after `vorn key`, e.g. "create"
    std::string_view summary;  // one line for `vorn key --help`
    // args excludes `vorn key` and the subcommand's name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<KeySubcommand>& AllKeySubcommands();

struct KeySubcommandRegistration {
    explicit KeySubcommandRegistration(KeySubcommand subcommand);
};

}  // namespace vorn::cli
