// `vorn uu`: ASCII armour (uuencode) of any file, and back.
#include <cstdio>
#include <filesystem>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "cli/Targets.h"
#include "platform/SettingsStore.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn uu encode FILE [--force]\n"
            "       vorn uu decode FILE.asc [-d FOLDER]\n"
            "encode writes FILE's armour beside it with the extension .asc (\"begin 664 NAME\");\n"
            "an existing .asc is refused unless --force is given.\n"
            "decode writes the file into FOLDER (default: the program's scratch folder) under\n"
            "the base name its begin line carries, never a path from the armour, and prints it;\n"
            "an existing file is never replaced: the new one is named \"name (1).ext\" then.\n");
        return kExitOk;
    }
    // -d is read on both paths so that encode can reject it instead of ignoring it.
    const auto folder = args.Value("--dir", "-d");
    const bool force = args.Flag("--force", "-f");
    const auto words = args.Positionals();
    // Exactly two positionals are accepted, the verb and then the file, as in "uu decode
    // notes.asc"; any other count or verb is a usage error.
    if (words.size() != 2 || (words[0] != "encode" && words[0] != "decode"))
        throw UsageError("say encode or decode, then one file");
    if (words[0] == "encode") {
        if (folder)
            throw UsageError("-d belongs to decode");
        // The .asc name is refused before encoding, and the same force decides what UUEncode does
        // if the name is taken by the time it finishes.
        RefuseExistingTarget(service::ArmourPath(words[1]), force);
        // The path that UUEncode returns is printed on stdout.
        std::printf("%s\n",
                    Shown(service::UUEncode(words[1], service::kUuMode, 0666, TargetPolicy(force)))
                        .c_str());
        return kExitOk;
    }
    // --force is rejected on decode rather than ignored, since decoding picks a fresh name instead
    // of replacing a file.
    if (force)
        throw UsageError("--force belongs to encode: decoding never replaces a file");
    std::filesystem::path target;
    if (folder) {
        target = *folder;
    } else {
        // Settings and the console UI are opened only on this path, because only SetTemp needs
        // them to find the scratch folder.
        auto settings = platform::OpenUserSettings();
        ConsoleUserInterface ui;
        target = service::VornCryptoAPI(*settings, ui).SetTemp();
    }
    // UUDecode returns the path it wrote, which is printed on stdout.
    std::printf("%s\n", Shown(service::UUDecode(words[1], target)).c_str());
    return kExitOk;
}

const CommandRegistration kUu({"uu", "ASCII armour: uuencode a file or decode one", &Run});

}  // namespace
}  // namespace vorn::cli
