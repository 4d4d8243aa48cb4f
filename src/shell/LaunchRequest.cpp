// What the command line of vorn-xp asks for.
#include "shell/LaunchRequest.h"

#include <algorithm>
#include <array>
#include <utility>

#include "gui/CommandNames.h"
#include "operations/filemanager/FileListRules.h"

namespace vorn::shell {

namespace {

using platform::Command;

// The commands the command line takes, each as "--" and its name (CommandNames.h).
constexpr std::array<Command, 8> kOptionCommands = {
    Command::Encrypt, Command::Decrypt,  Command::Sign,      Command::Verify,
    Command::KeyInfo, Command::HashFile, Command::CheckSums, Command::Shred,
};

// Printed for --help. Each action listed here must match a name in kOptionCommands.
constexpr std::string_view kHelp =
    "Usage: vorn-xp [--ACTION PATH...]\n"
    "       vorn-xp [FILE]\n"
    "The VORN XP desktop program. When it already runs, the running copy comes to the front\n"
    "and opens the window asked for; no second copy starts.\n"
    "\n"
    "  --encrypt PATH...     encrypt files or folders (the encryption window)\n"
    "  --decrypt FILE...     decrypt containers, *.enc or *.asc (the decryption window)\n"
    "  --sign FILE...        sign files (the signing window)\n"
    "  --verify FILE...      verify signatures, *.fsig (the verification window)\n"
    "  --key-info FILE...    show personal keys, *.pky (the key information window)\n"
    "  --hash FILE...        hash files (the hashing window)\n"
    "  --check-sums LIST...  check the files a checksum list names (SHA256SUMS, *.sha256,\n"
    "                        *.md5...; the checksum list window)\n"
    "  --shred PATH...       destroy files or folders; the window asks first\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n"
    "\n"
    "Every argument after an action is a path; several paths open the window once for each,\n"
    "one after another. A FILE alone (what a double-click in a file manager hands over)\n"
    "opens the window the program's own file list opens for it, whatever the case of its\n"
    "extension: *.pky the key information, *.enc the decryption, *.asc the UU decoder,\n"
    "*.fsig the verification, *.cred the crypto editor; other files just start the program.\n"
    "Every window shows the path and waits for the user: nothing is encrypted, signed or\n"
    "destroyed without a click.\n";

// Relative paths are joined to workingDir with one slash between them. ("a.txt", "/home/u") and
// ("a.txt", "/home/u/") both give "/home/u/a.txt".
std::string Absolute(std::string_view path, std::string_view workingDir) {
    if (path.starts_with('/'))
        return std::string(path);
    std::string joined(workingDir);
    if (!joined.ends_with('/'))
        joined += '/';
    return joined + std::string(path);
}

// The name after "--" is looked up among all command names, but only the eight listed above are
// accepted. Commands such as UuDecode or OpenNote are reached only through a bare file.
std::optional<Command> CommandOf(std::string_view option) {
    if (!option.starts_with("--"))
        return std::nullopt;
    const std::optional<Command> command = platform::CommandByName(option.substr(2));
    if (!command || std::find(kOptionCommands.begin(), kOptionCommands.end(), *command) ==
                        kOptionCommands.end())
        return std::nullopt;
    return command;
}

// Uses the same dispatch rule as the file list's double-click, so the command line and the file
// list open the same window for a file.
std::optional<Command> BareFileCommand(std::string_view path) {
    switch (operations::DispatchFor(path)) {
        case operations::FileDispatch::KeyInfo:
            return Command::KeyInfo;
        case operations::FileDispatch::Decrypt:
            return Command::Decrypt;
        case operations::FileDispatch::UuDecode:
            return Command::UuDecode;
        case operations::FileDispatch::Verify:
            return Command::Verify;
        case operations::FileDispatch::OpenNote:
            return Command::OpenNote;
        // Any other file starts the program with no window opened.
        case operations::FileDispatch::Desktop:
            break;
    }
    return std::nullopt;
}

LaunchRequest Failed(std::string message) {
    LaunchRequest request;
    request.kind = LaunchRequest::Kind::Error;
    // For example, "vorn-xp: unknown option "-x"; see vorn-xp --help".
    request.error = std::move(message) + "; see vorn-xp --help";
    return request;
}

}  // namespace

// Arguments come without the program name. Options are read until the first action, a "--" or a
// bare argument. Help and version win only when they appear before the action.
LaunchRequest ParseLaunchRequest(const std::vector<std::string>& arguments,
                                 std::string_view workingDir) {
    LaunchRequest request;
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "-autostart" is skipped wherever it stands before an action.
        if (argument == "-autostart")
            continue;
        if (argument == "--help" || argument == "-h") {
            request.kind = LaunchRequest::Kind::Help;
            return request;
        }
        if (argument == "--version") {
            request.kind = LaunchRequest::Kind::Version;
            return request;
        }
        // Everything after "--" is taken as a bare path, even text that starts with "-".
        if (argument == "--") {
            ++i;
            break;
        }
        // After an action, every remaining argument is a path, even one that looks like an option.
        // ["--sign","a","b"] in "/w" gives Sign with "/w/a" and "/w/b".
        if (const std::optional<Command> command = CommandOf(argument)) {
            request.command = command;
            ++i;
            // An action as the last argument is refused.
            if (i == arguments.size())
                return Failed("vorn-xp: " + argument + " needs a path");
            for (; i < arguments.size(); ++i) {
                if (arguments[i].empty())
                    return Failed("vorn-xp: an empty path after " + argument);
                request.paths.push_back(Absolute(arguments[i], workingDir));
            }
            return request;
        }
        // The option is also recorded on its own so the caller can tell which one was refused.
        if (argument.starts_with('-')) {
            LaunchRequest failed = Failed("vorn-xp: unknown option \"" + argument + "\"");
            failed.unknownOption = argument;
            return failed;
        }
        // A bare argument ends option reading; it is handled after the loop.
        break;
    }
    // A bare path (a double-click on a claimed type): only the first counts, and it opens the
    // window the file list's double-click opens, by the same rule.
    if (i < arguments.size() && !arguments[i].empty()) {
        // Any further bare paths are dropped.
        const std::string& first = arguments[i];
        // Stays empty for files the dispatch sends to the desktop; the path is recorded anyway.
        request.command = BareFileCommand(first);
        request.paths.push_back(Absolute(first, workingDir));
    }
    return request;
}

namespace {
// The options QApplication and its X11 platform read (one or two dashes), and whether each
// takes the next argument as its value (unless written "-o=v").
struct ToolkitOption {
    std::string_view name;
    bool takesValue;
};
// The names are matched without dashes, so "-style" and "--style" are the same entry.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"reverse", false},      {"session", true},
    {"style", true},         {"stylesheet", true},
    {"widgetcount", false},  {"display", true},
    {"geometry", true},      {"title", true},
    {"name", true},          {"visual", true},
    {"ncols", true},         {"cmap", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},         {"fn", true},
    {"font", true},          {"bg", true},
    {"background", true},    {"fg", true},
    {"foreground", true},    {"btn", true},
    {"button", true},        {"im", true},
    {"inputstyle", true},
};

// The toolkit option argument names, or nothing when it names none.
const ToolkitOption* FindToolkitOption(std::string_view argument) {
    // A text with no dash is never a toolkit option.
    if (argument.starts_with("--"))
        argument.remove_prefix(2);
    else if (argument.starts_with('-'))
        argument.remove_prefix(1);
    else
        return nullptr;
    // "-style=fusion" is matched by the name "style". Without an "=", the whole text is the name.
    argument = argument.substr(0, argument.find('='));
    for (const ToolkitOption& option : kToolkitOptions)
        if (option.name == argument)
            return &option;
    return nullptr;
}

bool TakesValue(std::string_view argument) {
    const ToolkitOption* option = FindToolkitOption(argument);
    // The "=" test runs on the full argument, so "-style=fusion" carries its own value and the
    // next argument is not consumed.
    return option != nullptr && option->takesValue && argument.find('=') == std::string_view::npos;
}
}  // namespace

// Only leading toolkit options go to the toolkit, together with their values.
// ["-style","fusion","--sign","f"] gives toolkit ["-style","fusion"] and ours ["--sign","f"].
SplitArguments SplitToolkitArguments(const std::vector<std::string>& arguments) {
    SplitArguments split;
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "-autostart" may sit among the toolkit options; it goes to ours and scanning continues.
        if (argument == "-autostart") {
            split.ours.push_back(argument);
            continue;
        }
        // One whose value is missing would make the toolkit abort: it is ours to refuse.
        if (!IsToolkitOption(argument) || (TakesValue(argument) && i + 1 == arguments.size()))
            break;
        // An option that is last and needs a value has already stopped the loop, so arguments[++i]
        // below stays inside the list.
        split.toolkit.push_back(argument);
        if (TakesValue(argument))
            split.toolkit.push_back(arguments[++i]);
    }
    // The rest keeps its order after any "-autostart". A lone "-display" ends up here, and
    // ParseLaunchRequest then refuses it as an unknown option.
    split.ours.insert(split.ours.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                      arguments.end());
    return split;
}

bool IsToolkitOption(std::string_view option) {
    return FindToolkitOption(option) != nullptr;
}

std::string_view LaunchHelp() {
    return kHelp;
}

}  // namespace vorn::shell
