// `vorn hash` run as a program on temporary files: output lines, headers, errors, status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestFiles.h"

// `environ` is the test process's own environment. `posix_spawn` needs it passed in explicitly, so
// the child sees the same variables.
extern char** environ;

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;

// Result of one run. `status` stays -1 when the program could not be started or did not end with a
// normal exit, so such a run never matches an expected 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own temporary folder. `SetUp` keeps its path in `dir_`, so `Write` and `Vorn`
// put every file there, including the captured standard streams.
class HashCommand : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-hash-cli"};
    void SetUp() override { dir_ = temp_.path(); }

    // Creates or truncates `dir_/name` in binary mode so the bytes land unchanged. The temporary
    // stream is closed at the end of the statement, so the file is complete before the path is
    // returned.
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // Runs build/bin/vorn hash ARGS with stdin from a file holding `input`.
    Outcome Vorn(std::vector<std::string> args, const std::string& input = "") {
        // All three standard streams go through files in `dir_`. The parent can wait for the exit
        // first and only then read what was written. Each call rewrites `.stdin` and truncates the
        // output files, so nothing from an earlier run is carried over.
        const fs::path in = Write(".stdin", input), out = dir_ / ".stdout", err = dir_ / ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These opens happen only in the child, on descriptors 0, 1 and 2, so the test process
        // keeps its own streams.
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        const std::string program = std::string(VORN_BIN_DIR) + "/vorn";
        // Prepends the program path as argv[0] and the `hash` subcommand, so tests give only the
        // hash arguments. `args` is taken by value, so the caller's vector is not changed.
        args.insert(args.begin(), {program, "hash"});
        // `argv` points into the strings in `args`, which outlive the spawn. `data()` on a
        // non-const string gives the `char*` that `posix_spawn` expects. The final `nullptr` ends
        // the list.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        Outcome r;
        pid_t pid = 0;
        // `posix_spawn` returns an error number instead of setting `errno`. Nonzero means no child
        // exists, so there is nothing to wait for.
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return r;
        }
        int wstatus = 0;
        // Blocks until the child ends; only then are the captured files complete. A child killed
        // by a signal is not `WIFEXITED`, so its status is -1.
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = ReadWholeFile(out);
        r.err = ReadWholeFile(err);
        return r;
    }

    fs::path dir_;
};

// Expected line shape: display name, colon, space, the hex digest, newline.
constexpr const char* kSha1Abc = "SHA1: A9993E364706816ABA3E25717850C26C9CD0D89D\n";
constexpr const char* kSha1Empty = "SHA1: DA39A3EE5E6B4B0D3255BFEF95601890AFD80709\n";

// One file and no `-a`: exactly one SHA1 line, no `== path` header, and an empty standard error.
TEST_F(HashCommand, DefaultIsSha1OfOneFileWithoutHeader) {
    const Outcome r = Vorn({Write("abc.txt", "abc").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSha1Abc);
    EXPECT_EQ(r.err, "");
}

// Every short name picks its own kind; the line carries the kind's display name.
TEST_F(HashCommand, EachNameSelectsItsAlgorithm) {
    // Each case pairs the short name given to `-a` with the exact line it must print.
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"md4", "MD4: A448017AAF21D8525FC10AE87AA6729D\n"},
        {"md5", "MD5: 900150983CD24FB0D6963F7D28E17F72\n"},
        {"sha1", kSha1Abc},
        {"sha256", "SHA256: BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n"},
        {"sha384",
         "SHA384: CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC23"
         "58BAECA134C825A7\n"},
        {"sha512",
         "SHA512: DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A8"
         "36BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F\n"},
        {"rmd128", "RipeMD-128: C14A12199C66E4BA84636B0F69144C77\n"},
        {"rmd160", "RipeMD-160: 8EB208F7E05D987A9B044A8E98C6B087F15A0BFC\n"},
        {"tiger", "Tiger: 2AAB1484E8C158F2BFB8C5FF41B57A525129131C957B5F93\n"},
        {"haval",
         "Haval (256bit, 5 passes): "
         "976CD6254C337969E5913B158392A2921AF16FCA51F5601D486E0A9DE01156E7\n"},
    };
    const std::string file = Write("abc.txt", "abc").string();
    for (const auto& c : cases) {
        // One program run per name, so a failing case is reported under its own name.
        const Outcome r = Vorn({"-a", c.name, file});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.line) << c.name;
    }
}

TEST_F(HashCommand, SeveralNamesPrintInListOrder) {
    // A repeated name prints once, and output follows a fixed list rather than the command line.
    // sha512, md4, sha512 gives two lines, MD4 first.
    const Outcome r = Vorn({"--algorithm=sha512,md4,sha512", Write("abc.txt", "abc").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_TRUE(r.out.starts_with("MD4: ")) << r.out;
    EXPECT_NE(r.out.find("\nSHA512: DDAF35A1"), std::string::npos) << r.out;
}

TEST_F(HashCommand, RepeatedAlgorithmOptionsAddUp) {
    // `-a` and `--algorithm` may come before or after the file and add up. sha1 then md5 still
    // prints MD5 before SHA1.
    const Outcome r = Vorn({"-a", "sha1", Write("abc.txt", "abc").string(), "--algorithm", "md5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("MD5: 900150983CD24FB0D6963F7D28E17F72\n") + kSha1Abc);
}

TEST_F(HashCommand, AllPrintsTenLinesInListOrder) {
    const Outcome r = Vorn({"--all", Write("empty", "").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    // For a line without a colon, `find` returns npos and `substr` keeps the whole line. Any stray
    // output therefore shows up in `names` and breaks the comparison.
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(names, (std::vector<std::string>{"Haval (256bit, 5 passes)", "MD4", "MD5",
                                               "RipeMD-128", "RipeMD-160", "SHA1", "SHA256",
                                               "SHA384", "SHA512", "Tiger"}));
    EXPECT_NE(r.out.find(kSha1Empty), std::string::npos);
}

TEST_F(HashCommand, SeveralFilesGetHeadersAndAMissingOneDoesNotStopTheRest) {
    // Three paths with the missing one in the middle. Each existing file gets a `== path` header
    // before its line. The missing one adds nothing to standard output, so the run goes on but
    // ends with status 1.
    const std::string a = Write("a", "abc").string(), b = Write("b", "").string();
    const std::string missing = (dir_ / "missing").string();
    const Outcome r = Vorn({a, missing, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "== " + a + "\n" + kSha1Abc + "== " + b + "\n" + kSha1Empty);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
}

TEST_F(HashCommand, FolderIsRefusedWithStatusOne) {
    // The test's own temporary folder is given as the file.
    const Outcome r = Vorn({dir_.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
}

TEST_F(HashCommand, DashReadsStandardInput) {
    // `-` hashes what `Vorn` wrote to `.stdin`.
    const Outcome r = Vorn({"-"}, "abc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSha1Abc);

    // Larger than one read piece, beside a named file.
    const std::string big(40000, 'z');
    // Two inputs produce headers, and standard input comes first as the first argument. Its lines
    // are compared with a run on a named file holding the same 40000 bytes, so no fixed digest is
    // needed.
    const Outcome both = Vorn({"-", Write("abc.txt", "abc").string()}, big);
    const Outcome alone = Vorn({Write("big", big).string()});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_TRUE(both.out.starts_with("== -\n" + alone.out)) << both.out;
}

TEST_F(HashCommand, BadUsageIsStatusTwo) {
    const std::string file = Write("abc.txt", "abc").string();
    // Each case must give status 2, nothing on standard output, and a pointer to `--help` on
    // standard error. The fourth case asks for a name list and `--all` together.
    const std::vector<std::vector<std::string>> cases = {
        {},                         // no file
        {"-a", "sha3", file},       // unknown name
        {"-a", "md5,,sha1", file},  // empty name
        {"-a", "md5", "--all", file},
        {"--bogus", file},
        {file, "-a"},  // option without its value
    };
    for (const auto& args : cases) {
        const Outcome r = Vorn(args);
        // `shown` joins the arguments only for failure messages.
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << shown << r.err;
    }
}

TEST_F(HashCommand, HelpNamesEveryAlgorithm) {
    // Help goes to standard output with status 0 and must mention every short name and `--all`.
    const Outcome r = Vorn({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* name : {"md4", "md5", "sha1", "sha256", "sha384", "sha512", "rmd128", "rmd160",
                             "tiger", "haval", "--all"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace vorn::cli
