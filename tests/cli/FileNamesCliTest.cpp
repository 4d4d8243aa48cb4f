// Every command takes file names in any encoding and keeps the terminal output valid UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/Utf8.h"
#include "platform/zip/Zip.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2.txt";  // "Привет.txt" in CP1251
const std::string kCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";   // the same in CP866
const std::string kUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";
// One byte that can never occur in UTF-8, used as a whole file name.
const std::string kStray = "\xFF";
const std::string kEscape = "\x1B]0;owned\x07\x1B[2J.txt";  // retitles and clears a terminal

using testsupport::ReadWholeFile;

// Creates no folders: the parent must already exist.
void Put(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

// Valid UTF-8 with no control character but the line end.
bool SafeForTerminal(const std::string& text) {
    // The loop ends only as DecodeUtf8At moves pos on. It rejects any sequence that is not UTF-8,
    // every C0 control but the line end (tab and carriage return included), DEL and the C1 range
    // up to 0x9F; empty text passes.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = platform::DecodeUtf8At(text, pos);
        if (!c || (*c < 0x20 && *c != '\n') || (*c >= 0x7F && *c <= 0x9F)) {
            return false;
        }
    }
    return true;
}

using testsupport::Snapshot;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// The arguments go to the tool as bytes, with no shell or text conversion between.
class FileNames : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-names-cli"};
    void SetUp() override {
        root = temp_.path();
        platform::MemorySettingsStore settings;
        // The install folder is root/data, the same folder the child gets as XDG_DATA_HOME.
        settings.WriteText(platform::settings::InstallDir, (root / "data").string());
        platform::RecordingUserInterface ui;
        service::VornCryptoAPI api(settings, ui);
        api.MakeKey(root / "me.pky", "Me", "label", "me@example.org", "example.org", "RSA",
                    "password 12345");
        Put(root / "pw.txt", "password 12345\n");
        // src gets five files at top level and a nested one in a folder whose own name is not
        // UTF-8; each content names its file, so swapped names would show in a snapshot.
        src = root / "src";
        fs::create_directories(src / "\xE4\xE8\xF0");  // a CP1251 folder
        for (const std::string& name : {kCp1251, kCp866, kUtf8, kStray, kEscape}) {
            Put(src / name, "content of " + name);
        }
        Put(src / "\xE4\xE8\xF0" / kCp866, "nested");
    }

    // Input is written to in.txt as standard input, and execv hands each argument over as its
    // bytes. HOME and the XDG folders point under root in the child only. Every call also asserts
    // both outputs are safe for a terminal, so every command these tests run is checked for that
    // too.
    Ran Vorn(const std::vector<std::string>& args, const std::string& input = {}) {
        const fs::path in = root / "in.txt", out = root / "out.log", err = root / "err.log";
        Put(in, input);
        const std::string program = std::string(VORN_BIN_DIR) + "/vorn";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string home = "HOME=" + root.string();
        const std::string config = "XDG_CONFIG_HOME=" + (root / "config").string();
        const std::string data = "XDG_DATA_HOME=" + (root / "data").string();
        const pid_t pid = ::fork();
        // putenv keeps pointers to the strings, which stay valid in the child up to execv.
        if (pid == 0) {
            ::dup2(::open(in.c_str(), O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::putenv(const_cast<char*>(home.c_str()));
            ::putenv(const_cast<char*>(config.c_str()));
            ::putenv(const_cast<char*>(data.c_str()));
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        // A run ended by a signal gets status -1.
        Ran r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
        EXPECT_TRUE(SafeForTerminal(r.out)) << r.out;
        EXPECT_TRUE(SafeForTerminal(r.err)) << r.err;
        return r;
    }

    // No quotes: no shell reads the arguments.
    std::string P(const std::string& rel) const { return (root / rel).string(); }

    fs::path root;
    fs::path src;
};

TEST_F(FileNames, ContainersAndArchivesGiveBackEveryNameByteForByte) {
    const Ran enc = Vorn({"encrypt", src.string(), "--key", P("me.pky"), "-o", P("box.enc")});
    ASSERT_EQ(enc.status, 0) << enc.err;
    const Ran dec = Vorn({"decrypt", P("box.enc"), "--key", P("me.pky"), "-C", P("out"),
                          "--password-file", P("pw.txt")});
    ASSERT_EQ(dec.status, 0) << dec.err;
    // Equal snapshots mean every name and content came back byte for byte.
    EXPECT_EQ(Snapshot(root / "out"), Snapshot(src));

    // A second unpack into the same folder renames every file: the names are shown escaped.
    const Ran again = Vorn({"decrypt", P("box.enc"), "--key", P("me.pky"), "-C", P("out"),
                            "--password-file", P("pw.txt")});
    EXPECT_EQ(again.status, 0) << again.err;
    // The clash warning must write the bytes of a name that is not UTF-8 as \x escapes.
    EXPECT_NE(again.err.find("\\xCF\\xF0\\xE8\\xE2\\xE5\\xF2.txt exists already"),
              std::string::npos)
        << again.err;

    // -o names gives names.zip; the escape file's name must be reported with its control bytes
    // written out, and the archive, extracted in-process, must yield the same tree.
    const Ran zip = Vorn({"zip", src.string(), "-o", P("names")});
    ASSERT_EQ(zip.status, 0) << zip.err;
    EXPECT_NE(zip.err.find("\\x1B]0;owned\\x07"), std::string::npos) << zip.err;
    std::ifstream archive(root / "names.zip", std::ios::binary);
    platform::zip::ExtractZip(platform::zip::SourceFromStream(archive), root / "unzipped");
    EXPECT_EQ(Snapshot(root / "unzipped"), Snapshot(src));

    // A single file whose own name is not UTF-8.
    const Ran one = Vorn({"encrypt", (src / kCp1251).string(), "--key", P("me.pky")});
    ASSERT_EQ(one.status, 0) << one.err;
    // The default target is the source's bytes with .enc added.
    EXPECT_TRUE(fs::exists(src / (kCp1251 + ".enc")));
}

TEST_F(FileNames, EveryCommandShowsSuchNamesSafely) {
    for (const std::string& name : {kCp1251, kStray, kEscape}) {
        // The trace label reads the name as CP1251 so a failure shows readable text.
        SCOPED_TRACE(platform::DecodeCp1251(name));
        const std::string file = (src / name).string();
        EXPECT_EQ(Vorn({"hash", file}).status, 0);
        EXPECT_EQ(Vorn({"md5", file}).status, 0);
        EXPECT_EQ(Vorn({"uu", "encode", file}).status, 0);
        EXPECT_EQ(Vorn({"sign", file, "--key", P("me.pky"), "--password-file", P("pw.txt")}).status,
                  0);
        // Signature and note take the name with their own extension. The CP1251 file has a
        // UTF-8 twin beside it, which the signature's name also reads as.
        const fs::path signature = fs::path(file).replace_extension(".fsig");
        // verify is given the signature file, found by the name with .fsig in place of .txt.
        EXPECT_EQ(Vorn({"verify", signature.string()}).status, 0);
        EXPECT_EQ(Vorn({"note", "write", P(name), "--password-file", P("pw.txt")}, "text\n").status,
                  0);
        // The note lands under root, named after the file with .cred as its extension.
        EXPECT_TRUE(fs::exists((root / name).replace_extension(".cred")));
        const Ran missing = Vorn({"md5", file + ".missing"});
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
        // shred removes the file itself, so each name leaves the folder as it found it.
        EXPECT_EQ(Vorn({"shred", file}).status, 0);
        EXPECT_FALSE(fs::exists(file));
    }
    // The name with x added does not exist, so hash must fail and show the bytes.
    const Ran gone = Vorn({"hash", (src / kCp866).string() + "x"});
    EXPECT_EQ(gone.status, 1);
    // 0xE0 0xA8 0xA2 happens to be valid UTF-8 (U+0A22) and is shown as such.
    EXPECT_NE(gone.err.find("src/\\x8F\xE0\xA8\xA2\\xA5\\xE2.txtx"), std::string::npos) << gone.err;
    // shred -r removes the whole tree, the nested folder included.
    EXPECT_EQ(Vorn({"shred", "-r", src.string()}).status, 0);
    EXPECT_FALSE(fs::exists(src));
}

}  // namespace
}  // namespace vorn::cli
