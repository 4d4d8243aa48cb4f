// `vorn encrypt` and `vorn decrypt` as a user runs them: files in, files out, exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadWholeFile;

// Creates the missing parent folders first, so a nested name such as docs/sub/b.txt takes one
// call. The stream is binary, so the bytes of content, including the UTF-8 text of the password
// files, land unchanged, and an existing file is truncated and replaced.
void Put(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// What one run of the tool left behind: its exit status, or -1 when it did not exit normally, and
// the whole text it wrote to standard output and to standard error.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Each test starts in its own temporary folder holding a key, two password files and the sample
// tree docs with a.txt and sub/b.txt, and drives the built tool as a separate process through
// Vorn.
class ContainerCommand : public ::testing::Test {
  protected:
    // SetUp takes root from this folder, so every path the tests use lies inside it.
    testsupport::TempDir temp_{"vorn-cli"};
    void SetUp() override {
        // The key is made in-process through the service layer, with settings that point the
        // install folder at root; the settings and interface objects serve only this one call.
        root = temp_.path();
        platform::MemorySettingsStore settings;
        settings.WriteText(platform::settings::InstallDir, root.string());
        platform::RecordingUserInterface ui;
        service::VornCryptoAPI api(settings, ui);
        key = root / "me.pky";
        // The key holds its password as CP1251 bytes; the tool converts what it reads (UTF-8).
        api.MakeKey(key, "Me", "label", "me@example.org", "example.org", "RSA",
                    platform::EncodeCp1251("пароль 12345"));
        // pw.txt holds the key's password with a line end, which the tool must drop. wrong.txt
        // differs only in its last digit, so a run with it reads the file fine and fails only at
        // the password check.
        Put(root / "pw.txt", "пароль 12345\n");
        Put(root / "wrong.txt", "пароль 12346\n");
        Put(root / "docs/a.txt", "alpha");
        Put(root / "docs/sub/b.txt", "beta");
    }

    // The command is pasted into a shell line, so every path must come quoted through P. Both
    // outputs go to files under root that each run overwrites, so a Ran holds only its own run's
    // text. Standard input defaults to /dev/null, so a run that asks for something reads end of
    // file instead of waiting.
    Ran Vorn(const std::string& args, const std::string& input = "/dev/null") {
        const std::string cmd = std::string(VORN_BIN_DIR) + "/vorn " + args + " >" +
                                (root / "out.log").string() + " 2>" + (root / "err.log").string() +
                                " <" + input;
        // std::system returns a wait status; a run ended by a signal has no exit status, and Ran
        // gets -1 so it fails every status check.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(root / "out.log"),
                ReadWholeFile(root / "err.log")};
    }
    // Single quotes keep a path as one shell word even when it holds spaces or characters the
    // shell would expand.
    std::string P(const std::string& rel) const { return "'" + (root / rel).string() + "'"; }

    fs::path root;
    fs::path key;
};

TEST_F(ContainerCommand, RoundTripThroughTheTool) {
    // Encrypting a folder with no -o must print only the transaction code under -q and put
    // docs.enc beside docs.
    const Ran enc = Vorn("encrypt " + P("docs") + " --key " + P("me.pky") + " -q");
    ASSERT_EQ(enc.status, 0) << enc.err;
    ASSERT_EQ(enc.out.size(), 41u) << enc.out;  // the transaction code and a newline
    // With 41 characters in all, the first one outside uppercase hex must sit at index 40, the
    // newline, so all 40 before it are hex digits.
    EXPECT_EQ(enc.out.find_first_not_of("0123456789ABCDEF"), 40u);
    EXPECT_TRUE(fs::exists(root / "docs.enc"));  // the default target beside the source

    const Ran dec = Vorn("decrypt " + P("docs.enc") + " --key " + P("me.pky") + " -C " + P("out") +
                         " --password-file " + P("pw.txt") + " -q");
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(ReadWholeFile(root / "out/a.txt"), "alpha");
    EXPECT_EQ(ReadWholeFile(root / "out/sub/b.txt"), "beta");

    // A wrong password must fail with status 1 and the password message before anything is
    // unpacked: not even the target folder out2 may be created.
    const Ran wrong = Vorn("decrypt " + P("docs.enc") + " --key " + P("me.pky") + " -C " +
                           P("out2") + " --password-file " + P("wrong.txt"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("not the key's password"), std::string::npos) << wrong.err;
    EXPECT_FALSE(fs::exists(root / "out2"));
}

// --armor writes the container as text: with -o a.enc the result is a.asc and no a.enc remains.
// Decryption takes the armoured file directly, and --delete-source on either side removes what was
// read.
TEST_F(ContainerCommand, ArmourAndDeleteSource) {
    const Ran enc = Vorn("encrypt " + P("docs/a.txt") + " --key " + P("me.pky") + " -o " +
                         P("a.enc") + " --armor --delete-source -q");
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_FALSE(fs::exists(root / "docs/a.txt"));
    EXPECT_FALSE(fs::exists(root / "a.enc"));
    ASSERT_TRUE(fs::exists(root / "a.asc"));
    const Ran dec = Vorn("decrypt " + P("a.asc") + " --key " + P("me.pky") + " -C " + P("out") +
                         " --password-file " + P("pw.txt") + " --delete-source -q");
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(ReadWholeFile(root / "out/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(root / "a.asc"));
}

// An empty folder's container opens, and a source is destroyed only after its container
// was read back by the very reader decryption uses.
TEST_F(ContainerCommand, AnEmptyFoldersContainerOpensAfterItsSourceWasDestroyed) {
    // The folder itself, not only its contents, goes with --delete-source, and unpacking its
    // container must create out as an empty folder.
    fs::create_directories(root / "empty");
    const Ran enc = Vorn("encrypt " + P("empty") + " --key " + P("me.pky") + " -o " + P("e.enc") +
                         " --delete-source -q");
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_FALSE(fs::exists(root / "empty"));
    const Ran dec = Vorn("decrypt " + P("e.enc") + " --key " + P("me.pky") + " -C " + P("out") +
                         " --password-file " + P("pw.txt") + " -q");
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_TRUE(fs::is_directory(root / "out"));
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST_F(ContainerCommand, FifosAreRefusedAsTheSourceAndReportedInsideAFolder) {
    // A fifo given as the source ends the run with status 1 and no container; one found inside a
    // folder is skipped with a warning naming its path relative to the folder, and the rest of the
    // folder is still packed and unpacks.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    Ran r = Vorn("encrypt " + P("pipe") + " --key " + P("me.pky") + " -q");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fifo"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root / "pipe.enc"));

    ASSERT_EQ(::mkfifo((root / "docs/sub/pipe").c_str(), 0600), 0);
    r = Vorn("encrypt " + P("docs") + " --key " + P("me.pky") + " -q");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("not packed (a fifo, device or socket): sub/pipe"), std::string::npos)
        << r.err;
    r = Vorn("decrypt " + P("docs.enc") + " --key " + P("me.pky") + " -C " + P("out") +
             " --password-file " + P("pw.txt") + " -q");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(root / "out/sub/b.txt"), "beta");
    // symlink_status looks at the entry itself without following it, so any entry named pipe, even
    // a dangling link, counts as present here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "out/sub/pipe")));
}

// Part files anywhere below dir: what a run that was stopped must not leave behind.
std::vector<std::string> PartFiles(const fs::path& dir) {
    std::vector<std::string> found;
    // Matches by substring of the file name at any depth and returns full paths, so a failed
    // expectation lists them. The iterator throws when dir is missing, which is why the polling
    // loop checks that the folder exists first.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().filename().string().find("vorn-part") != std::string::npos) {
            found.push_back(e.path().string());
        }
    }
    return found;
}

TEST_F(ContainerCommand, HangUpAndFileSizeLimitCleanUpLikeCtrlC) {
    {
        std::ifstream random("/dev/urandom", std::ios::binary);
        // 96u << 20 is 100,663,296 bytes of random data: it does not compress, so each run lasts
        // long enough to be stopped midway and its output outgrows the file size limits below. The
        // block frees the buffer once the file is written.
        std::string bytes(96u << 20, '\0');
        random.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Put(root / "big/data.bin", bytes);
    }
    const std::string key = " --key " + P("me.pky");
    // This complete container, made first, is what the two decrypt cases unpack.
    const Ran whole = Vorn("encrypt " + P("big") + key + " -o " + P("whole.enc") + " -q");
    ASSERT_EQ(whole.status, 0) << whole.err;

    // A hang-up and the file size limit (writes then fail with EFBIG) end a run as Ctrl-C or
    // a full disk do: what it half wrote is removed.
    const std::string vorn = std::string(VORN_BIN_DIR) + "/vorn";
    // For the file size limit cases watched is empty: nothing is sent, and the run must end on its
    // own once its writes fail.
    struct Case {
        const char* label;
        std::string command;
        fs::path watched;  // where the part file shows up
        fs::path result;   // what must not appear
    };
    // Each command starts with exec, so the shell is replaced by vorn and the child's pid, the
    // SIGHUP and the wait status all belong to vorn itself. ulimit -f sets a limit well below what
    // 96 MiB of random data needs, whichever block size the shell counts in.
    for (const Case& c : {
             Case{"encrypt, hang-up",
                  "exec " + vorn + " encrypt " + P("big") + key + " -o " + P("h.enc"), root,
                  root / "h.enc"},
             Case{"decrypt, hang-up",
                  "exec " + vorn + " decrypt " + P("whole.enc") + key + " -C " + P("h-out") +
                      " --password-file " + P("pw.txt"),
                  root / "h-out", root / "h-out/data.bin"},
             Case{"encrypt, file size limit",
                  "ulimit -f 8192; exec " + vorn + " encrypt " + P("big") + key + " -o " +
                      P("f.enc"),
                  {},
                  root / "f.enc"},
             Case{"decrypt, file size limit",
                  "ulimit -f 8192; exec " + vorn + " decrypt " + P("whole.enc") + key + " -C " +
                      P("f-out") + " --password-file " + P("pw.txt"),
                  {},
                  root / "f-out/data.bin"},
         }) {
        SCOPED_TRACE(c.label);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child, the trailing -q and the redirections follow the command's own arguments,
        // and _exit(127) ends a child whose exec failed without running the test program's exit
        // handlers.
        if (child == 0) {
            ::setsid();  // a session of its own, as a terminal's job would have
            ::execl("/bin/sh", "sh", "-c", (c.command + " -q >/dev/null 2>&1").c_str(), nullptr);
            ::_exit(127);
        }
        if (!c.watched.empty()) {
            bool seen = false;
            // Up to 15000 checks 2 ms apart, about 30 seconds plus scanning. The folder a decrypt
            // unpacks into may not exist yet, so its existence is checked, with an error code
            // rather than an exception, before it is scanned.
            for (int i = 0; i < 15000 && !seen; ++i) {
                std::error_code ec;
                seen = fs::exists(c.watched, ec) && !PartFiles(c.watched).empty();
                if (!seen) {
                    ::usleep(2000);
                }
            }
            // SIGHUP is sent only once a part file is seen, so the signal lands while output is
            // half written.
            ASSERT_TRUE(seen) << "the run ended before a part file showed";
            ::kill(child, SIGHUP);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The run must exit with status 1 rather than die by a signal, whether the hang-up or the
        // one a file size limit raises, and leave neither a part file anywhere under root nor the
        // finished target.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(PartFiles(root), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(c.result));
    }
}

TEST_F(ContainerCommand, FailedArmourSaysTheContainerWasKept) {
    // A folder stands where the armour would go; with --force it is found only when the
    // armour is written, after the container.
    fs::create_directories(root / "a.asc");
    // With the folder a.asc in the way, the run fails after a.enc is complete: the message must
    // name the kept container and must not claim nothing was written, and the source stays despite
    // --delete-source.
    const Ran enc = Vorn("encrypt " + P("docs/a.txt") + " --key " + P("me.pky") + " -o " +
                         P("a.enc") + " --armor --delete-source --force -q");
    EXPECT_EQ(enc.status, 1);
    EXPECT_NE(enc.err.find("the container was kept: " + (root / "a.enc").string()),
              std::string::npos)
        << enc.err;
    EXPECT_EQ(enc.err.find("nothing was written"), std::string::npos) << enc.err;
    EXPECT_TRUE(fs::exists(root / "a.enc"));
    EXPECT_EQ(ReadWholeFile(root / "docs/a.txt"), "alpha");
}

TEST_F(ContainerCommand, ADamagedKeyOrAPasswordThatIsNotAllOfItIsRefusedForWhatItIs) {
    // A container is made first; the password files then hold the right password less its last
    // digit, and an empty line.
    ASSERT_EQ(
        Vorn("encrypt " + P("docs") + " --key " + P("me.pky") + " -o " + P("d.enc") + " -q").status,
        0);
    Put(root / "prefix.txt", "пароль 1234\n");
    Put(root / "empty.txt", "\n");
    std::string damaged = ReadWholeFile(key);
    // The XOR changes one byte near the end of a copy of the key, so damaged.pky no longer holds
    // what MakeKey wrote while me.pky stays intact.
    damaged[damaged.size() - 3] = static_cast<char>(damaged[damaged.size() - 3] ^ 0x21);
    Put(root / "damaged.pky", damaged);
    struct Case {
        const char* label;
        std::string keyFile, passwordFile, says;
    };
    // Each case must fail with status 1 and its own message: a damaged key is reported as damaged
    // even with the right or an empty password, and a wrong password is never reported as damage.
    // Nothing may be unpacked either way.
    for (const Case& c : {
             Case{"a beginning of the password", "me.pky", "prefix.txt", "not the key's password"},
             Case{"an empty password", "me.pky", "empty.txt", "not the key's password"},
             Case{"a damaged key, right password", "damaged.pky", "pw.txt", "damaged"},
             Case{"a damaged key, empty password", "damaged.pky", "empty.txt", "damaged"},
         }) {
        SCOPED_TRACE(c.label);
        const Ran r = Vorn("decrypt " + P("d.enc") + " --key " + P(c.keyFile) + " -C " + P("out") +
                           " --password-file " + P(c.passwordFile) + " -q");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(root / "out/a.txt"));
    }
}

TEST_F(ContainerCommand, UsageAndFailures) {
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    // Status 0 is help, status 2 a usage error such as a missing --key, SOURCE or -C or a --level
    // out of range, and status 1 a failure found while running, such as a missing source or key
    // file.
    const std::string k = " --key " + P("me.pky");
    for (const Case& c : {
             Case{"encrypt --help", 0, ""},
             Case{"decrypt --help", 0, ""},
             Case{"encrypt " + P("docs"), 2, "--key"},
             Case{"encrypt" + k, 2, "SOURCE"},
             Case{"encrypt " + P("docs") + k + " --level 12", 2, "--level"},
             Case{"decrypt " + P("x.enc") + k + " --password-file " + P("pw.txt"), 2, "-C"},
             Case{"encrypt " + P("missing") + k, 1, "no such file or folder"},
             Case{"encrypt " + P("docs") + " --key " + P("none.pky"), 1, "no key file"},
             Case{
                 "decrypt " + P("pw.txt") + k + " -C " + P("o") + " --password-file " + P("pw.txt"),
                 1, "not made with this key"},
         }) {
        SCOPED_TRACE(c.args);
        const Ran r = Vorn(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Help is looked for on standard output as the usage line, every other message on standard
        // error; a password file given as the container is refused as not made with this key.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.status == 0 ? "Usage: vorn" : c.says),
                  std::string::npos)
            << r.out << r.err;
    }
}

// Every command that writes a file refuses a taken name unless --force is given, and says so.
TEST_F(ContainerCommand, EveryWriterReplacesAnExistingFileOnlyWithForce) {
    // note.txt is the source of several writers and the note's input; the last check makes sure no
    // case changed it.
    Put(root / "note.txt", "a note");
    const std::string k = " --key " + P("me.pky");
    const std::string pw = " --password-file " + P("pw.txt");
    struct Case {
        std::string args;  // without --force
        fs::path target;
        std::string input = "/dev/null";
    };
    // Each target is the file the command writes by default or through -o: --armor with -o u.enc
    // writes u.asc, and md5 writes note.txt.md5 beside its source.
    const std::vector<Case> cases = {
        {"encrypt " + P("docs") + k + " -o " + P("t.enc") + " -q", root / "t.enc"},
        {"encrypt " + P("docs") + k + " -o " + P("u.enc") + " --armor -q", root / "u.asc"},
        {"zip " + P("docs") + " -o " + P("t.zip") + " -q", root / "t.zip"},
        {"uu encode " + P("note.txt"), root / "note.asc"},
        {"key export " + P("me.pky"), root / "me.asc"},
        {"key export --decimal " + P("me.pky"), root / "me.txt"},
        {"md5 " + P("note.txt"), root / "note.txt.md5"},
        {"sign " + P("note.txt") + k + pw, root / "note.fsig"},
        {"note write " + P("diary.cred") + pw, root / "diary.cred", (root / "note.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The name is taken beforehand; without --force the run must fail with status 1, mention
        // --force and leave the file untouched.
        Put(c.target, "the user's file");
        const Ran refused = Vorn(c.args, c.input);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
        EXPECT_EQ(ReadWholeFile(c.target), "the user's file");
        // The help call keeps the text up to the second space: "uu encode 'path'" gives "uu encode
        // --help", while "md5 'path'" has no second space, so the whole string stays and "md5
        // 'path' --help" is run. Either way the help must mention --force.
        const Ran help = Vorn(c.args.substr(0, c.args.find(' ', c.args.find(' ') + 1)) + " --help");
        EXPECT_NE(help.out.find("--force"), std::string::npos) << help.out;
        // With --force the same run must succeed and replace the content.
        const Ran forced = Vorn(c.args + " --force", c.input);
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(ReadWholeFile(c.target), "the user's file");
    }
    EXPECT_EQ(ReadWholeFile(root / "note.txt"), "a note");
}

// Two runs aimed at one container, the slower started with it: whichever finishes second
// must not replace the first one's container, whose source may be destroyed by then.
TEST_F(ContainerCommand, ConcurrentRunsNeverLeaveADestroyedSourceInNoContainer) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The previous round's container and output are removed first, so neither can pass this
        // round; removing something absent is not an error.
        fs::remove(root / "t.enc");
        fs::remove_all(root / "out");
        // Noise, which packs slowly: the run on it ends well after the other one.
        std::string big(24 << 20, '\0');
        // A 32-bit linear congruential generator, its wrap-around giving the modulus, seeded
        // differently each round; only the top byte of each state is kept, since the low bits of
        // such a generator repeat quickly. 24 << 20 is 25,165,824 bytes.
        std::uint32_t state = 12345u + static_cast<std::uint32_t>(round);
        for (char& ch : big) {
            state = state * 1664525u + 1013904223u;
            ch = static_cast<char>(state >> 24);
        }
        Put(root / "a/big.txt", big);
        Put(root / "b/small.txt", "small");
        const std::string tail =
            " --key " + P("me.pky") + " -o " + P("t.enc") + " --delete-source --level 9 -q";
        // Both runs write t.enc with --delete-source and start together in one subshell that waits
        // for both; their output is discarded.
        const std::string both = "( " + std::string(VORN_BIN_DIR) + "/vorn encrypt " + P("a") +
                                 tail + " & " + std::string(VORN_BIN_DIR) + "/vorn encrypt " +
                                 P("b") + tail + " & wait ) >/dev/null 2>&1 </dev/null";
        ASSERT_EQ(std::system(both.c_str()), 0);
        const Ran dec = Vorn("decrypt " + P("t.enc") + " --key " + P("me.pky") + " -C " + P("out") +
                             " --password-file " + P("pw.txt") + " -q");
        ASSERT_EQ(dec.status, 0) << dec.err;
        // A source that is gone is the one in the container; the other one is kept.
        const bool holdsA = fs::exists(root / "out/big.txt");
        EXPECT_NE(holdsA, fs::exists(root / "out/small.txt"));
        EXPECT_EQ(fs::exists(root / "a"), !holdsA);
        EXPECT_EQ(fs::exists(root / "b"), holdsA);
        // Both sources are cleared so the next round builds them afresh.
        fs::remove_all(root / "a");
        fs::remove_all(root / "b");
    }
}

}  // namespace
}  // namespace vorn::cli
