// `vorn key`: create a personal key, check its password, export and import it.
#include "cli/KeyCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "cli/Targets.h"
#include "crypto/Wipe.h"
#include "operations/keycreation/KeyCreation.h"
#include "platform/Cp1251.h"
#include "platform/FileExtension.h"
#include "platform/SettingsStore.h"
#include "service/KeyFile.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {

namespace fs = std::filesystem;

namespace {

// A function-local static is constructed on first use. Registrations running from static
// initialisers in any file, in any order, therefore always find the vector ready.
std::vector<KeySubcommand>& Registry() {
    static std::vector<KeySubcommand> subcommands;
    return subcommands;
}

// A text that goes into the key file: exact CP1251, or a clear error naming the character.
std::string ToKeyText(std::string_view what, std::string_view utf8) {
    // Converts UTF-8 to CP1251. A conversion error is rethrown as runtime_error prefixed with
    // `what`, for example "password: " followed by the converter's message.
    try {
        return platform::EncodeCp1251(utf8);
    } catch (const platform::Cp1251Error& e) {
        throw std::runtime_error(std::string(what) + ": " + e.what());
    }
}

// Gives the field name used in error messages. None, and any value the switch does not list, give
// "text".
const char* FieldName(operations::KeyTextField field) {
    switch (field) {
        case operations::KeyTextField::Name:
            return "owner's name";
        case operations::KeyTextField::Label:
            return "key label";
        case operations::KeyTextField::Email:
            return "e-mail address";
        case operations::KeyTextField::Www:
            return "web address";
        case operations::KeyTextField::Password:
            return "password";
        case operations::KeyTextField::None:
            break;
    }
    return "text";
}

// Runs the checks in order: owner fields, taken target, then the password, read and checked, then
// the owner texts. Only then is the key written, so a bad argument never prompts for a password or
// leaves a file.
int Create(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn key create -o FILE.pky --name NAME --label LABEL [--email E] [--www W]\n"
            "                       [--force] [--password-file F | --password-fd N]\n"
            "Creates a personal key file holding the owner's data and the key's password.\n"
            "The password is asked twice on the terminal without echo, or taken from the first\n"
            "line of a file or descriptor; it must have at least 12 characters. An empty e-mail\n"
            "or web address is filled with the built-in contact values. An existing file is only\n"
            "replaced with --force: every container made with the old key needs that key.\n"
            "Whoever holds the key file can open every container made for it, whatever they\n"
            "know of the password: guard it like the data itself and keep it off shared disks.\n");
        return kExitOk;
    }
    // The password source is fixed from the options here, but no password is read until the owner
    // fields and the target have passed.
    const SecretSource secretSource = SecretSource::FromArgs(args);
    operations::KeyCreationRequest request;
    request.name = args.Value("--name").value_or("");
    request.label = args.Value("--label").value_or("");
    request.email = args.Value("--email").value_or("");
    request.www = args.Value("--www").value_or("");
    request.keyFile = args.Value("--output", "-o").value_or("");
    const bool force = args.Flag("--force", "-f");
    if (!args.Positionals().empty())
        throw UsageError("unexpected argument " + args.Positionals()[0]);

    // The key creation window's checks in its order; the password comes last, being asked.
    auto settings = platform::OpenUserSettings();
    // `default` covers every other result, including success; the password-related ones are
    // checked after the password is read.
    switch (operations::CheckOwnerFields(request, *settings).check) {
        case operations::KeyCreationCheck::NoName:
            throw UsageError("enter the owner's name (--name)");
        case operations::KeyCreationCheck::NoLabel:
            throw UsageError("enter a label for the key (--label)");
        case operations::KeyCreationCheck::NoKeyFile:
            throw UsageError("name the key file to create (-o FILE.pky)");
        default:
            break;
    }
    const std::string output = request.keyFile.string();
    // A taken key file is refused before the password is asked, unless --force is given.
    if (!force && service::TargetTaken(output))
        throw std::runtime_error(output +
                                 " exists; containers made with it would be lost with it. "
                                 "Use --force to replace it.");
    // The same --force policy goes to the writer as well as to the check above.
    request.existing = TargetPolicy(force);

    request.password = ReadSecret(secretSource, "Password for the new key: ");
    // Asked twice only on a terminal; a file or descriptor holds it once.
    request.repeated = SecretFromTerminal(secretSource)
                           ? ReadSecret(secretSource, "Repeat the password: ")
                           : crypto::Secret::CopyOf(request.password.View());
    // The owner texts are checked only when the password passed, so the first problem found is the
    // one reported.
    operations::KeyCreationCheckResult check = operations::CheckPassword(request);
    if (check.ok())
        check = operations::CheckOwnerTexts(request);
    switch (check.check) {
        case operations::KeyCreationCheck::NoPassword:
            throw std::runtime_error("no password given");
        case operations::KeyCreationCheck::PasswordMismatch:
            throw std::runtime_error(
                "the passwords do not match; check what you typed and try again");
        case operations::KeyCreationCheck::PasswordTooShort:
            throw std::runtime_error("the password is too short: it needs at least 12 characters");
        case operations::KeyCreationCheck::NotCp1251:
            // A text that cannot be encoded is reported with its field, for example "owner's name:
            // " and the detail.
            throw std::runtime_error(std::string(FieldName(check.field)) + ": " + check.detail);
        default:
            break;
    }

    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    // The report WriteKey returns is printed, followed by the key file's path.
    const std::string report = operations::WriteKey(api, request);
    std::printf("%s %s\n", Shown(report).c_str(), Shown(output).c_str());
    return kExitOk;
}

int PasswordCheck(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn key password-check KEY.pky [--password-file F | --password-fd N]\n"
            "Asks for a password and tells whether it is the key's own (exit 0) or not (exit "
            "1).\n");
        return kExitOk;
    }
    const SecretSource secretSource = SecretSource::FromArgs(args);
    const auto files = args.Positionals();
    if (files.size() != 1)
        throw UsageError("name one key file");
    // A missing or non-regular file is refused before the password is asked.
    if (!fs::is_regular_file(files[0]))
        throw std::runtime_error("no key file " + files[0]);

    const crypto::Secret typed = ReadSecret(secretSource, "Password: ");
    // The typed password is converted to CP1251 bytes before the comparison, as the texts a key
    // file holds are. A character outside CP1251 throws here with the "password" prefix.
    const crypto::Secret typedBytes(ToKeyText("password", typed.View()));

    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    // A wrong password returns exit 1 with a message. The other failures throw.
    switch (api.CheckKeyPassword(files[0], typedBytes.View())) {
        case service::KeyPasswordCheck::Match:
            break;
        case service::KeyPasswordCheck::NoKey:
            throw std::runtime_error("no key file " + files[0]);
        case service::KeyPasswordCheck::DamagedKey:
            throw std::runtime_error("cannot read the key file " + files[0]);
        case service::KeyPasswordCheck::Mismatch:
            std::fprintf(stderr, "vorn key password-check: the password does not match this key\n");
            return kExitFailure;
    }
    std::printf("The password matches the key %s\n", Shown(files[0]).c_str());
    return kExitOk;
}

int Export(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn key export KEY.pky [--decimal] [--force]\n"
            "Writes the key as ASCII armour (uuencode) beside it, as KEY.asc.\n"
            "  --decimal  write one decimal line per byte instead, as KEY.txt\n"
            "  --force    replace an existing KEY.asc (KEY.txt); without it that is refused\n");
        return kExitOk;
    }
    const bool decimal = args.Flag("--decimal");
    const bool force = args.Flag("--force", "-f");
    const auto files = args.Positionals();
    if (files.size() != 1)
        throw UsageError("name one key file");
    // The output name is refused before anything is written when it is taken and --force is
    // absent. KEY.pky maps to KEY.txt with --decimal, otherwise to its armour path.
    RefuseExistingTarget(
        decimal ? platform::ChangeFileExt(files[0], ".txt") : service::ArmourPath(files[0]), force);
    // The decimal form goes through the API, which returns the text printed as the result. The
    // armour form is written directly by UUEncode.
    if (decimal) {
        auto settings = platform::OpenUserSettings();
        ConsoleUserInterface ui;
        service::VornCryptoAPI api(*settings, ui);
        std::printf("%s\n", Shown(api.ExportKey(files[0], TargetPolicy(force))).c_str());
        return kExitOk;
    }
    // Whoever reads the armour can rebuild the key, and with it open every container.
    const fs::path asc = service::UUEncode(files[0], service::kUuMode, 0600, TargetPolicy(force));
    std::printf("Key exported; the key file is saved as: %s\n", Shown(asc).c_str());
    return kExitOk;
}

int Import(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn key import FILE.asc [--decimal]\n"
            "Decodes an armoured key into the program's scratch folder under the name its\n"
            "armour carries (never a path from the file) and prints where it went.\n"
            "  --decimal  read a decimal export text instead and write FILE.pky beside it\n");
        return kExitOk;
    }
    const bool decimal = args.Flag("--decimal");
    const auto files = args.Positionals();
    if (files.size() != 1)
        throw UsageError("name one file to import");
    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    if (decimal) {
        std::printf("%s\n", Shown(api.ImportKey(files[0])).c_str());
        return kExitOk;
    }
    // The key is decoded into the folder that api.SetTemp() returns, and the resulting path is
    // printed.
    const fs::path key = service::UUDecode(files[0], api.SetTemp(), 0600);
    std::printf("Key imported into the scratch folder as: %s\n", Shown(key).c_str());
    return kExitOk;
}

// A copy of the registry is sorted, so the listing is alphabetical whatever order the static
// registrations ran in. The precision arguments print exactly size() bytes of each name and
// summary, and the name is padded to 16 columns.
void PrintKeyUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: vorn key SUBCOMMAND [ARGS...]\nPersonal key files.\n\nSubcommands:\n");
    std::vector<KeySubcommand> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const KeySubcommand& a, const KeySubcommand& b) { return a.name < b.name; });
    for (const KeySubcommand& s : sorted)
        std::fprintf(out, "  %-16.*s %.*s\n", static_cast<int>(s.name.size()), s.name.data(),
                     static_cast<int>(s.summary.size()), s.summary.data());
    std::fprintf(out, "\nRun `vorn key SUBCOMMAND --help` for its options.\n");
}

// An empty argument list prints usage to stderr with the usage status. A help word prints usage to
// stdout with status 0. Otherwise the first argument picks the subcommand, and an unknown one
// throws UsageError.
int RunKey(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintKeyUsage(stderr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintKeyUsage(stdout);
        return kExitOk;
    }
    for (const KeySubcommand& s : Registry())
        if (s.name == args[0])
            return s.run(std::vector<std::string>(args.begin() + 1, args.end()));
    throw UsageError("unknown subcommand '" + args[0] + "'");
}

// Registers `key` as a top-level command that dispatches to the subcommands below.
const CommandRegistration kKey({"key", "personal key files: create, password-check, export, import",
                                &RunKey});
// Each of these registrations appends its subcommand to Registry during static initialisation.
const KeySubcommandRegistration kCreate({"create", "create a personal key file", &Create});
const KeySubcommandRegistration kPasswordCheck({"password-check",
                                                "tell whether a password is the key's own",
                                                &PasswordCheck});
const KeySubcommandRegistration kExport({"export", "write a key as ASCII armour (or decimal text)",
                                         &Export});
const KeySubcommandRegistration kImport({"import", "decode an armoured (or decimal) key", &Import});

}  // namespace

// Returns the subcommands in registration order. Only PrintKeyUsage sorts them.
const std::vector<KeySubcommand>& AllKeySubcommands() {
    return Registry();
}

// Copies the subcommand into the registry. A repeated name is appended again, and RunKey's loop
// then picks the first match.
KeySubcommandRegistration::KeySubcommandRegistration(KeySubcommand subcommand) {
    Registry().push_back(subcommand);
}

}  // namespace vorn::cli
