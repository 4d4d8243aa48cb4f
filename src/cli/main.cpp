// Entry point of `vorn`: dispatches the first word to a registered command.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Interrupts.h"
#include "cli/Printable.h"
#include "platform/CoreDumps.h"

namespace vorn::cli {
namespace {

// A function-local static is built on its first use, so the CommandRegistration objects in other
// files, whose static initialisation runs before main in no fixed order, always find the vector
// ready.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: vorn COMMAND [ARGS...]\n"
                 "VORN XP command-line tool: personal keys, containers, signatures, digests,\n"
                 "secure deletion and the other protection operations, for scripting.\n\n"
                 "Commands:\n");
    // A copy is sorted, so the registry keeps its registration order for AllCommands.
    std::vector<Command> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    // "%-14.*s" pads the name to 14 columns. Taking the precision from size() prints exactly the
    // name's characters, without needing a terminator after data().
    for (const Command& c : sorted)
        std::fprintf(out, "  %-14.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    std::fprintf(out,
                 "\nRun `vorn COMMAND --help` for the options of a command; `vorn --version`\n"
                 "shows the version.\n");
}

}  // namespace

const std::vector<Command>& AllCommands() {
    return Registry();
}

// Every command file's static CommandRegistration runs this before main, which is how each command
// becomes reachable.
CommandRegistration::CommandRegistration(Command command) {
    Registry().push_back(command);
}

}  // namespace vorn::cli

int main(int argc, char** argv) {
    using namespace vorn::cli;
    // Core dumps are disabled before any command can read a password or key.
    vorn::platform::DisableCoreDumps();
    IgnoreFileSizeSignal();
    // argv[0], the program's own name, is dropped, so args[0] is the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::printf("vorn %s\n", VORN_PROGRAM_VERSION);
        return kExitOk;
    }
    // The first registered command with a matching name wins; its arguments exclude the command
    // word itself.
    for (const Command& c : AllCommands()) {
        if (c.name != args[0])
            continue;
        try {
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
        } catch (const UsageError& e) {
            std::fprintf(stderr, "vorn %s: %s\nRun 'vorn %s --help' for usage.\n", args[0].c_str(),
                         Shown(e.what()).c_str(), args[0].c_str());
            return kExitUsage;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vorn %s: %s\n", args[0].c_str(), Shown(e.what()).c_str());
            return kExitFailure;
        }
    }
    // An unknown word prints the full command list on stderr and exits with kExitUsage.
    std::fprintf(stderr, "vorn: unknown command '%s'\n\n", Shown(args[0]).c_str());
    PrintUsage(stderr);
    return kExitUsage;
}
