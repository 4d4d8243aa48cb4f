// What the command line of vorn-xp asks for: a window to open for paths, help, or nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/Command.h"

namespace vorn::shell {

struct LaunchRequest {
    enum class Kind {
        Start,    // start (or raise the running copy) and run command on each path
        Help,     // print LaunchHelp() and end
        Version,  // print the version and end
        Error,    // print error and end with status 2
    };
    Kind kind = Kind::Start;
    // The command to run on each path; nullopt with a path: a bare path of no known type,
    // which only starts the program.
    std::optional<platform::Command> command;
    // Absolute, as bytes; the working folder put before a relative one.
    std::vector<std::string> paths;
    std::string error;
    std::string unknownOption;  // the option error names, if that was the mistake
};

// Whether option is one the Qt toolkit takes for itself ("-platform", "--style", ...): before
// the toolkit has taken them they are not ours to call unknown.
bool IsToolkitOption(std::string_view option);

// The arguments after the program name, split between the toolkit and us: only toolkit
// options (with their values) that lead the list, before any argument of ours, go to Qt;
// from the first argument that is not one ("-autostart", an action, "--", a path) on,
// everything is ours, so no path is ever taken for a toolkit option.
struct SplitArguments {
    std::vector<std::string> toolkit;
    std::vector<std::string> ours;
};
SplitArguments SplitToolkitArguments(const std::vector<std::string>& arguments);

// Reads the arguments after the program name:
//   [-autostart] [--ACTION PATH...]   ACTION: encrypt, decrypt, sign, verify, key-info, hash,
//                                     shred; every argument after it is a path
//   [-autostart] [--] [PATH...]       the first PATH alone counts and opens the window the
//                                     file list's double-click opens (operations::DispatchFor:
//                                     *.pky, *.enc, *.asc, *.fsig, *.cred in any case)
//   --help | -h, --version
// "-autostart" is what the autostart entry adds; it changes nothing here.
LaunchRequest ParseLaunchRequest(const std::vector<std::string>& arguments,
                                 std::string_view workingDir);

std::string_view LaunchHelp();

}  // namespace vorn::shell
