// `vorn hash --check` against coreutils' own check on the same lists: the lines on standard
// output, the warnings' words and the exit status must agree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestFiles.h"

// Passing environ gives both coreutils and vorn the test's own environment.
extern char** environ;

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The warnings and the "no ..." lines of standard error without the program's name, in order.
std::vector<std::string> Summary(const std::string& err, const std::string& prefix) {
    std::vector<std::string> lines;
    // Only prefixed lines that begin with WARNING or contain ": no " are kept, in order; e.g. with
    // prefix "md5sum: " the line "md5sum: WARNING: x" becomes "WARNING: x".
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(prefix))
            continue;
        line.erase(0, prefix.size());
        if (line.starts_with("WARNING") || line.find(": no ") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

class HashCheck : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-hash-check"};
    fs::path dir_;
    fs::path scratch_;

    void SetUp() override {
        dir_ = temp_.path() / "files";
        scratch_ = temp_.path() / "scratch";
        fs::create_directories(dir_);
        fs::create_directories(scratch_);
        // The names make list lines that need escaping: a space, a newline, a backslash, bytes
        // that are not UTF-8, and a backslash before a newline.
        Write("a b", "abc");
        Write("new\nline", "x");
        Write("back\\slash", "y");
        Write("\xff\xfe", "z");
        Write("both\\\nnames", "w");
    }
    // The same names as SetUp writes; Listed appends them in this order, so list lines follow it.
    const std::vector<std::string> kNames = {"a b", "new\nline", "back\\slash", "\xff\xfe",
                                             "both\\\nnames"};

    void Write(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << content;
    }
    // Runs argv[0], found on PATH, in cwd with standard input from /dev/null and both outputs
    // captured into scratch files each call overwrites. argv is taken by value because args needs
    // writable pointers into its strings. A failed start is reported and gives status -1.
    Outcome Spawn(std::vector<std::string> argv, const fs::path& cwd) {
        const fs::path out = scratch_ / "out", err = scratch_ / "err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        Outcome r;
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return r;
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = testsupport::ReadWholeFile(out);
        r.err = testsupport::ReadWholeFile(err);
        return r;
    }
    // A list as the coreutils tool writes it for the files named, run in the files' folder.
    std::string Listed(std::vector<std::string> argv) {
        // Run inside dir_, so each list line carries the bare name.
        argv.insert(argv.end(), kNames.begin(), kNames.end());
        const Outcome r = Spawn(argv, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Checks the list with the tool in the list's folder (coreutils takes names from the
    // working folder) and with vorn from elsewhere (vorn takes them from the list's folder).
    void ExpectSameAsCoreutils(const std::string& tool, const std::string& list,
                               const std::vector<std::string>& options = {}) {
        // LIST is rewritten on every call, so each check sees only its own list.
        std::ofstream(dir_ / "LIST", std::ios::binary | std::ios::trunc) << list;
        std::vector<std::string> theirs = {tool, "-c"};
        theirs.insert(theirs.end(), options.begin(), options.end());
        theirs.push_back("LIST");
        std::vector<std::string> ours = {std::string(VORN_BIN_DIR) + "/vorn", "hash", "--check"};
        ours.insert(ours.end(), options.begin(), options.end());
        ours.push_back((dir_ / "LIST").string());
        const Outcome expected = Spawn(theirs, dir_);
        const Outcome got = Spawn(ours, scratch_);
        SCOPED_TRACE(list);
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.status, expected.status) << got.err;
        // The summary names the list: coreutils as given, vorn by its path.
        std::vector<std::string> want = Summary(expected.err, tool + ": ");
        for (std::string& line : want)
            if (line.starts_with("LIST:"))
                line = (dir_ / "LIST").string() + line.substr(4);
        EXPECT_EQ(Summary(got.err, "vorn hash: "), want);
    }
};

TEST_F(HashCheck, AllGoodListsAgreeWithCoreutils) {
    // Plain lists, binary-mode md5 lines, tagged lines and a quiet check of sha512 lines all must
    // agree.
    ExpectSameAsCoreutils("sha256sum", Listed({"sha256sum"}));
    ExpectSameAsCoreutils("md5sum", Listed({"md5sum", "-b"}));
    ExpectSameAsCoreutils("sha256sum", Listed({"sha256sum", "--tag"}));
    ExpectSameAsCoreutils("sha512sum", Listed({"sha512sum"}), {"--quiet"});
}

TEST_F(HashCheck, FailuresAgreeWithCoreutils) {
    const std::string sha = Listed({"sha256sum"});
    const std::string md5 = Listed({"md5sum"});
    const std::string tagged = Listed({"sha256sum", "--tag"});
    // The lists were made before this change, so "a b" now fails and the non-UTF-8 file is
    // missing. broken adds a malformed line, a comment, an empty line and a well-formed line for a
    // file that never existed, and is checked with each option set.
    Write("a b", "changed");
    fs::remove(dir_ / "\xff\xfe");
    const std::string broken =
        sha + "not a checksum line\n# a comment\n\n" + std::string(64, 'a') + "  gone too\n";
    ExpectSameAsCoreutils("sha256sum", broken);
    ExpectSameAsCoreutils("sha256sum", broken, {"--quiet"});
    ExpectSameAsCoreutils("sha256sum", broken, {"--ignore-missing"});
    ExpectSameAsCoreutils("md5sum", md5, {"--ignore-missing", "--quiet"});
    // A tagged line whose digest is far too short is added to a good tagged list.
    ExpectSameAsCoreutils("sha256sum", tagged + "SHA256 (x) = 12\n");
}

TEST_F(HashCheck, ListsWithNothingToCheckFailAsInCoreutils) {
    // No line is valid in the first list; in the second the only file is missing and ignored.
    ExpectSameAsCoreutils("sha256sum", "nothing\nhere\n");
    ExpectSameAsCoreutils("sha256sum", std::string(64, 'a') + "  absent\n", {"--ignore-missing"});
    Write("a b", "changed");
    // The first list line is 64 digits, two spaces and "a b", 69 characters; keeping 68 leaves the
    // name "a ", a file that does not exist, so with --ignore-missing nothing is verified.
    ExpectSameAsCoreutils("sha256sum", Listed({"sha256sum"}).substr(0, 68) + "\n",
                          {"--ignore-missing"});
}

TEST_F(HashCheck, BadUseAndUnreadableLists) {
    const std::string vorn = std::string(VORN_BIN_DIR) + "/vorn";
    // --check with no list, --check with -a, and --quiet without --check are usage errors with
    // status 2.
    EXPECT_EQ(Spawn({vorn, "hash", "--check"}, scratch_).status, 2);
    EXPECT_EQ(Spawn({vorn, "hash", "--check", "-a", "md5", "x"}, scratch_).status, 2);
    EXPECT_EQ(Spawn({vorn, "hash", "--quiet", "x"}, scratch_).status, 2);
    const Outcome missing = Spawn({vorn, "hash", "--check", "no-such-list"}, scratch_);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no-such-list"), std::string::npos);
    // A bad list does not stop the next one from being checked.
    std::ofstream(dir_ / "good", std::ios::binary) << Listed({"sha1sum"});
    // The missing list sets status 1, yet the good list after it is still checked and reported.
    const Outcome two =
        Spawn({vorn, "hash", "--check", "no-such-list", (dir_ / "good").string()}, scratch_);
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.out.find("a b: OK\n"), std::string::npos);
    // The help must mention --check.
    EXPECT_NE(Spawn({vorn, "hash", "--help"}, scratch_).out.find("--check"), std::string::npos);
}

}  // namespace
}  // namespace vorn::cli
