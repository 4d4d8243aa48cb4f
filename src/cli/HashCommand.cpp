// `vorn hash`: file digests under any of the ten hash kinds, as the hashing module writes them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "crypto/hash/Haval.h"
#include "crypto/hash/Md4.h"
#include "crypto/hash/Md5.h"
#include "crypto/hash/Ripemd128.h"
#include "crypto/hash/Ripemd160.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha384.h"
#include "crypto/hash/Sha512.h"
#include "crypto/hash/Tiger.h"
#include "operations/hashing/ChecksumList.h"
#include "operations/hashing/HashingModule.h"

namespace vorn::cli {
namespace {

// Pairs a short command-line name with the kind id the hashing module selects lines by.
struct Name {
    std::string_view name;
    int kindId;
};

// Short names for the command line; the output still uses each kind's own name.
constexpr Name kNames[] = {
    {"md4", crypto::Md4::kId},          {"md5", crypto::Md5::kId},
    {"sha1", crypto::Sha1::kId},        {"sha256", crypto::Sha256::kId},
    {"sha384", crypto::Sha384::kId},    {"sha512", crypto::Sha512::kId},
    {"rmd128", crypto::Ripemd128::kId}, {"rmd160", crypto::Ripemd160::kId},
    {"tiger", crypto::Tiger::kId},      {"haval", crypto::Haval::kId},
};

constexpr std::string_view kUsage =
    "Usage: vorn hash [-a NAME[,NAME...] | --all] FILE...\n"
    "       vorn hash --check [--quiet] [--ignore-missing] LIST...\n"
    "Prints the digest of each FILE, one line per algorithm, as \"<Algorithm>: <HEX>\".\n"
    "Lines follow the hashing module's order whatever the order of the names; with more\n"
    "than one FILE each file's lines come under a \"== FILE\" line. FILE - reads standard\n"
    "input. Each file is read once, in constant memory, whatever the number of algorithms.\n"
    "\n"
    "Options:\n"
    "  -a, --algorithm NAME[,NAME...]  algorithms to use (default sha1):\n"
    "                                  md4 md5 sha1 sha256 sha384 sha512 rmd128 rmd160\n"
    "                                  tiger haval (may be repeated)\n"
    "      --all                       all ten algorithms\n"
    "  -c, --check                     check the files each LIST names (LIST - reads\n"
    "                                  standard input), printing \"NAME: OK\", \"NAME: FAILED\"\n"
    "                                  or \"NAME: FAILED open or read\" per line, as sha256sum -c\n"
    "      --quiet                     with --check: no line for a file that is OK\n"
    "      --ignore-missing            with --check: say nothing of files that do not exist\n"
    "  -h, --help                      this help\n"
    "\n"
    "A LIST holds lines as sha256sum, md5sum and the like write them: \"HEX  NAME\" or\n"
    "\"HEX *NAME\" (32 hex digits MD5, 40 SHA-1, 64 SHA-256, 96 SHA-384, 128 SHA-512), or\n"
    "their --tag form \"TAG (NAME) = HEX\" with TAG MD4 MD5 SHA1 SHA256 SHA384 SHA512\n"
    "RIPEMD160 (RMD160) or RIPEMD128 (RMD128). Relative names are taken from the LIST's\n"
    "folder. Each file is read once for all the algorithms the LIST asks of it. Lines in\n"
    "neither form are counted and reported; the other lines are still checked.\n"
    "\n"
    "Exit status: 0 every file hashed, 1 a file was missing or unreadable (the others are\n"
    "still hashed), 2 bad usage. With --check: 0 every listed file matched, 1 a file did\n"
    "not match or could not be read, a LIST could not be read or had no properly formatted\n"
    "line, or (with --ignore-missing) no file was verified; 2 bad usage.\n";

// Linear lookup over the ten names. An unknown name throws a UsageError that lists them all,
// space-separated, in table order: "md4 md5 sha1 ... haval".
int KindIdOf(std::string_view name) {
    for (const Name& n : kNames)
        if (n.name == name)
            return n.kindId;
    std::string known;
    for (const Name& n : kNames)
        known += (known.empty() ? "" : " ") + std::string(n.name);
    throw UsageError("unknown algorithm '" + std::string(name) + "' (known: " + known + ")");
}

// Splits a value on commas and selects each named kind's line. For example "md5,sha1" sets two
// lines. "md5,,sha1" and a trailing "md5," yield an empty name and throw. Going through LineOf
// means the output follows the module's order, not the list's. A repeated name only sets the same
// line twice.
void Choose(operations::HashingModule& module, const std::string& list) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view name = std::string_view(list).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        if (name.empty())
            throw UsageError("empty algorithm name in '" + list + "'");
        module.SetChecked(module.LineOf(KindIdOf(name)), true);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// Every -a value, in order: the option parser keeps only the last, but `-a md5 -a sha1`
// plainly means both.
std::vector<std::string> AllAlgorithmValues(const std::vector<std::string>& argv) {
    std::vector<std::string> values;
    // Scanning stops at "--", so a file named "-a" after it is not taken as an option. A final
    // "-a" with no value after it adds nothing.
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (argv[i] == "--")
            break;
        if ((argv[i] == "-a" || argv[i] == "--algorithm") && i + 1 < argv.size())
            values.push_back(argv[++i]);
        else if (argv[i].starts_with("--algorithm="))
            values.push_back(argv[i].substr(std::string_view("--algorithm=").size()));
    }
    return values;
}

// "N thing(s) ..." as coreutils words its warnings.
std::string Counted(std::size_t n, const char* one, const char* many) {
    // For example Counted(1, "line is", "lines are") gives "1 line is", and a count of 3 gives "3
    // lines are".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Checks one list; true when everything in it was good.
bool CheckList(const std::string& list, bool quiet, bool ignoreMissing, bool toTerminal) {
    // Names go out as sha256sum -c writes them, so that scripts can compare; on a terminal the
    // bytes that could move the cursor or change its state are made visible as well.
    auto shownName = [&](const std::string& name) {
        // Every name is escaped the way sha256sum -c writes it, and Shown is added only when
        // stdout is a terminal.
        const std::string escaped = operations::EscapedChecksumName(name);
        return toTerminal ? Shown(escaped) : escaped;
    };
    // For "-" the list is read from standard input, and its relative names are taken from the
    // current folder.
    std::ifstream file;
    std::istream* in = &std::cin;
    std::filesystem::path folder = ".";
    if (list != "-") {
        std::error_code ec;
        // A folder is refused by its type before any open is tried, with its own message.
        if (std::filesystem::is_directory(list, ec)) {
            std::fprintf(stderr, "vorn hash: %s: is a folder, not a list\n", Shown(list).c_str());
            return false;
        }
        file.open(list, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "vorn hash: %s: cannot read the list: %s\n", Shown(list).c_str(),
                         std::strerror(errno));
            return false;
        }
        in = &file;
        // Relative names in the list resolve against the list's folder. "sums.txt" has an empty
        // parent, so "." is used.
        folder = std::filesystem::path(list).parent_path();
        if (folder.empty())
            folder = ".";
    }
    // The callback runs once per well-formed entry, while the list is read.
    const operations::ChecksumTotals totals = operations::CheckChecksumList(
        *in, folder,
        [&](const operations::ChecksumEntry& entry, operations::ChecksumVerdict verdict,
            const std::string& detail) {
            const std::string name = shownName(entry.name);
            switch (verdict) {
                case operations::ChecksumVerdict::kOk:
                    if (!quiet)
                        std::printf("%s: OK\n", name.c_str());
                    break;
                case operations::ChecksumVerdict::kFailed:
                    std::printf("%s: FAILED\n", name.c_str());
                    break;
                case operations::ChecksumVerdict::kMissing:
                    // A missing file is silent with --ignore-missing. Otherwise it falls through
                    // and is reported exactly like an unreadable one.
                    if (ignoreMissing)
                        break;
                    [[fallthrough]];
                case operations::ChecksumVerdict::kUnreadable:
                    // stdout is flushed before the stderr message, so both streams appear in order
                    // on a shared terminal.
                    std::fflush(stdout);
                    std::fprintf(stderr, "vorn hash: %s: %s\n", Shown(entry.name).c_str(),
                                 detail.c_str());
                    std::printf("%s: FAILED open or read\n", name.c_str());
                    break;
            }
            // Each verdict line is flushed at once, so output reaches a pipe as each file is
            // checked.
            std::fflush(stdout);
        });
    // A read error part way through the list fails it, even though the entries before it were
    // already printed.
    if (file.bad()) {
        std::fprintf(stderr, "vorn hash: %s: cannot read the list\n", Shown(list).c_str());
        return false;
    }
    // A list with no well-formed line fails even if nothing mismatched.
    if (totals.entries == 0) {
        std::fprintf(stderr, "vorn hash: %s: no properly formatted checksum lines found\n",
                     Shown(list).c_str());
        return false;
    }
    // The subtraction takes totals.unreadable to include the missing files. For example, 3
    // unreadable of which 2 are missing gives 1 under --ignore-missing.
    const std::size_t unreadable = totals.unreadable - (ignoreMissing ? totals.missing : 0);
    if (totals.malformed != 0)
        std::fprintf(stderr, "vorn hash: WARNING: %s improperly formatted\n",
                     Counted(totals.malformed, "line is", "lines are").c_str());
    if (unreadable != 0)
        std::fprintf(stderr, "vorn hash: WARNING: %s could not be read\n",
                     Counted(unreadable, "listed file", "listed files").c_str());
    if (totals.mismatched != 0)
        std::fprintf(stderr, "vorn hash: WARNING: %s did NOT match\n",
                     Counted(totals.mismatched, "computed checksum", "computed checksums").c_str());
    // With --ignore-missing, a list whose files are all missing verified nothing, and that counts
    // as a failure.
    if (ignoreMissing && totals.ok == 0) {
        std::fprintf(stderr, "vorn hash: %s: no file was verified\n", Shown(list).c_str());
        return false;
    }
    // Malformed lines only warn: a list with good entries otherwise passes.
    return unreadable == 0 && totals.mismatched == 0;
}

int RunCheck(Args& args) {
    const bool quiet = args.Flag("--quiet");
    const bool ignoreMissing = args.Flag("--ignore-missing");
    const std::vector<std::string> lists = args.Positionals();
    if (lists.empty())
        throw UsageError("no list given");
    // Whether stdout is a terminal is decided once for every list.
    const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
    bool good = true;
    for (const std::string& list : lists)
        good = CheckList(list, quiet, ignoreMissing, toTerminal) && good;
    // A write error on stdout, such as a full disk or a closed pipe, surfaces at this flush and
    // gives status 1.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vorn hash: cannot write the output\n");
        return kExitFailure;
    }
    return good ? kExitOk : kExitFailure;
}

int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return kExitOk;
    }
    // Check mode takes its algorithms from each list, so -a and --all are rejected rather than
    // ignored.
    if (args.Flag("--check", "-c")) {
        if (args.Flag("--all") || args.Value("--algorithm", "-a"))
            throw UsageError(
                "--check takes the algorithms from the list; -a and --all do not apply");
        return RunCheck(args);
    }
    // These flags alter only check output, so outside --check they are a usage error.
    if (args.Flag("--quiet") || args.Flag("--ignore-missing"))
        throw UsageError("--quiet and --ignore-missing go with --check");
    const bool all = args.Flag("--all");
    const std::optional<std::string> names = args.Value("--algorithm", "-a");
    const std::vector<std::string> files = args.Positionals();
    if (all && names)
        throw UsageError("use either -a or --all, not both");
    if (files.empty())
        throw UsageError("no file given");

    operations::HashingModule module;
    // With --all every line is set. Without -a only sha1 is set. With -a the raw argv is
    // rescanned, because `names` holds one value and here serves only to tell that -a was given.
    if (all) {
        module.CheckAll(true);
    } else if (!names) {
        Choose(module, "sha1");
    } else {
        for (const std::string& list : AllAlgorithmValues(argv))
            Choose(module, list);
    }

    int status = kExitOk;
    // Counts uses of "-". The first reads stdin, and any later one is reported and skipped with
    // status 1.
    std::size_t stdinUses = 0;
    for (const std::string& file : files) {
        operations::HashingResult result;
        if (file == "-") {
            // Standard input can be read only once; a second "-" would hash nothing.
            if (stdinUses++ > 0) {
                std::fprintf(stderr, "vorn hash: -: standard input was already read\n");
                status = kExitFailure;
                continue;
            }
            result = module.HashStream(std::cin, 0);
        } else {
            result = module.HashFile(file);
        }
        switch (result.outcome) {
            case operations::HashingOutcome::kDone:
                break;
            // A missing file is told apart from a folder given in its place by asking the
            // filesystem again.
            case operations::HashingOutcome::kFileMissing:
                std::fprintf(stderr, "vorn hash: %s: %s\n", Shown(file).c_str(),
                             std::filesystem::is_directory(file) ? "is a folder, not a file"
                                                                 : "no such file");
                status = kExitFailure;
                continue;
            case operations::HashingOutcome::kAccessError:
            // A cancelled hash is reported like a read error, and the file's lines are skipped.
            case operations::HashingOutcome::kCancelled:
                std::fprintf(stderr, "vorn hash: %s: cannot read: %s\n", Shown(file).c_str(),
                             Shown(result.detail).c_str());
                status = kExitFailure;
                continue;
        }
        // The "== FILE" header appears only when more than one file was named, so a single file's
        // output is digest lines alone.
        if (files.size() > 1)
            std::printf("== %s\n", Shown(file).c_str());
        for (const std::string& line : result.lines)
            std::printf("%s\n", line.c_str());
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vorn hash: cannot write the output\n");
        return kExitFailure;
    }
    return status;
}

const CommandRegistration kRegistration({"hash", "digest files under any of ten hash algorithms",
                                         &Run});

}  // namespace
}  // namespace vorn::cli
