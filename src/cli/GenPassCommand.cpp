// `vorn genpass`: a random password from the system's cryptographic source.
#include <cstdio>
#include <stdexcept>

#include "cli/Args.h"
#include "cli/Command.h"
#include "crypto/Wipe.h"
#include "service/VornCryptoAPI.h"

namespace vorn::cli {
namespace {

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::printf(
            "Usage: vorn genpass [-n LENGTH]\n"
            "Prints a random password of LENGTH characters (10 to 128, default 10), each one of\n"
            "the 77 characters from \"#\" to \"o\", drawn from the system's cryptographic "
            "source.\n");
        return kExitOk;
    }
    // The length is 10 unless -n gives another.
    int length = 10;
    if (auto text = args.Value("--length", "-n")) {
        std::size_t used = 0;
        try {
            // `used` receives the count of characters parsed. For "12abc" stoi returns 12 with
            // used = 2, and 2 != 5 rejects it. A non-number, or a value outside int, throws, and
            // used = 0 rejects it too.
            length = std::stoi(*text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text->size())
            throw UsageError("-n needs a number, not " + *text);
    }
    if (!args.Positionals().empty())
        throw UsageError("unexpected argument " + args.Positionals()[0]);
    // The range is checked after parsing, so "-n 5" parses but is refused here, as is "-n 200".
    if (length < 10 || length > 128)
        throw UsageError("the length must be 10 to 128");
    std::string password = service::VornCryptoAPI::GenPassword(length);
    std::printf("%s\n", password.c_str());
    // The string's buffer is cleared once the password has been printed.
    crypto::SecureClear(password);
    return kExitOk;
}

const CommandRegistration kGenPass({"genpass", "print a random password", &Run});

}  // namespace
}  // namespace vorn::cli
