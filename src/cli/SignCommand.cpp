// `vorn sign FILE --key KEY.pky`: writes FILE's signature (.fsig) beside it.
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "cli/Targets.h"
#include "crypto/Wipe.h"
#include "operations/signing/Signing.h"
#include "platform/Cp1251.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn sign FILE --key KEY.pky [--force] [--password-file F | --password-fd N]\n"
    "Signs FILE with a personal key: after checking the key's password, writes FILE's\n"
    "signature beside it under the same name with the extension .fsig; an existing file of\n"
    "that name is refused unless --force is given. The signature names the key's owner, the file's "
    "MD5 digest, its name and\n"
    "the time of signing. The key's password is asked on the terminal without echo, or read\n"
    "from the first line of --password-file or --password-fd.\n";

// The date and time of signing as the program shows them: short date, blank, long time.
std::string Now() {
    // std::time gives the current calendar time, and localtime_r converts it into the caller's own
    // tm in local time instead of a shared static one.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    // Two-digit day and month, a four-digit year, then the 24-hour time: 19 characters plus the
    // terminator, well inside the 32-byte buffer.
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    // --help is tested before anything else, so it prints the usage even when the other arguments
    // would be rejected.
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const std::optional<std::string> key = args.Value("--key", "-k");
    const SecretSource source = SecretSource::FromArgs(args);
    const bool force = args.Flag("--force", "-f");
    const std::vector<std::string> rest = args.Positionals();
    // A UsageError thrown here reaches the handler in main, which adds the hint to run --help and
    // exits with kExitUsage.
    if (rest.size() != 1)
        throw UsageError("name one file to sign");
    if (!key || key->empty())
        throw UsageError("give the personal key with --key KEY.pky");
    // The .fsig name is checked before the password is asked, so nobody types a password for a
    // signature that could not be written; TargetPolicy below lets the signer refuse it again at
    // the end.
    RefuseExistingTarget(operations::SignaturePath(rest[0]), force);

    auto settings = platform::OpenUserSettings();
    ConsoleUserInterface ui;
    service::VornCryptoAPI api(*settings, ui);
    // The password starts empty and is filled in below. The signing time is taken now, when the
    // request is built, not after the password prompt.
    operations::SignRequest request{rest[0], *key, {}, Now(), TargetPolicy(force)};
    {
        // The inner block limits the typed password's lifetime to the conversion into
        // request.password.
        const crypto::Secret typed = ReadSecret(source, "Key password: ");
        try {
            // The key's password is handed on as CP1251 bytes, and EncodeCp1251 throws Cp1251Error
            // for a character that code page lacks.
            request.password = crypto::Secret(platform::EncodeCp1251(typed.View()));
        } catch (const platform::Cp1251Error&) {
            // A password CP1251 cannot hold is no key's password.
            request.password = crypto::Secret(std::string(1, '\x01'));
        }
    }
    const operations::SignResult result = operations::SignFile(
        api, operations::SignaturePassphrases::FromSettings(*settings), request);
    // The password is cleared as soon as SignFile returns, before any output is printed.
    request.password.Clear();
    // Only Signed returns success; every other outcome prints its own message and breaks to the
    // shared failure exit below.
    switch (result.outcome) {
        case operations::SignOutcome::Signed:
            std::printf("Signed: %s\n", Shown(result.signature).c_str());
            return kExitOk;
        case operations::SignOutcome::NoFile:
            std::fprintf(stderr, "vorn sign: nothing to sign: no file %s\n",
                         Shown(rest[0]).c_str());
            break;
        case operations::SignOutcome::NoKeyFile:
            std::fprintf(stderr, "vorn sign: no key file %s\n", Shown(*key).c_str());
            break;
        case operations::SignOutcome::WrongPassword:
            std::fprintf(stderr, "vorn sign: wrong password for the key; nothing signed\n");
            break;
        case operations::SignOutcome::DamagedKey:
            std::fprintf(stderr, "vorn sign: the key could not be read; nothing signed\n");
            break;
        case operations::SignOutcome::Failed:
            std::fprintf(stderr, "vorn sign: signing failed, nothing written: %s\n",
                         Shown(result.error).c_str());
            break;
    }
    return kExitFailure;
}

// Constructing this object at static initialisation calls CommandRegistration's constructor in
// main.cpp, which adds "sign" to the registry that main searches.
const CommandRegistration kRegistration({"sign", "sign a file with a personal key (.fsig)", &Run});

}  // namespace
}  // namespace vorn::cli
