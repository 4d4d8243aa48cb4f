// The service core: scratch folder, digests by name and number, passwords, deletion messages.
#include "service/VornCryptoAPI.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/SecureDelete.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using platform::MessageIcon;
using platform::RecordingUserInterface;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

class ServiceTest : public ::testing::Test {
  protected:
    // XDG_DATA_HOME is saved and pointed inside dir; TearDown restores the old value or unsets it,
    // so later tests see the environment they began with.
    void SetUp() override {
        // SetTemp falls back to the data folder; keep it inside this test's folder.
        const char* old = std::getenv("XDG_DATA_HOME");
        savedDataHome_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        if (savedDataHome_)
            ::setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    // Members are built in declaration order, so settings and ui exist before api is constructed
    // from them.
    TempDir dir;
    platform::MemorySettingsStore settings;
    RecordingUserInterface ui;
    VornCryptoAPI api{settings, ui};

  private:
    std::optional<std::string> savedDataHome_;
};

// --- SetTemp --------------------------------------------------------------------------

TEST_F(ServiceTest, SetTempWithAValidInstallDirShowsNothingAndLeavesTheCurrentDirectory) {
    fs::create_directory(dir / "install");
    settings.WriteText(platform::settings::InstallDir, (dir / "install").string());
    const fs::path before = fs::current_path();
    // A stored folder that exists is returned as is, with no message and no change of the working
    // directory.
    EXPECT_EQ(api.SetTemp(), dir / "install");
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ServiceTest, SetTempRepairsAMissingOrWrongInstallDir) {
    // The fallback is vorn-xp under the data folder set in SetUp.
    const fs::path expected = dir / "data" / "vorn-xp";
    // A folder that was stored and has gone is reported; a value never written (or empty) is
    // a new user and falls back quietly.
    for (const auto& [stored, reported] :
         std::vector<std::pair<std::optional<std::string>, bool>>{{std::nullopt, false},
                                                                  {"", false},
                                                                  {"c:\\Vorn XP", true},
                                                                  {"/no/such/folder", true}}) {
        // Each pass starts with a cleared recorder; after the first pass the fallback folder
        // already exists.
        SCOPED_TRACE(stored.value_or("(absent)"));
        ui.Clear();
        if (stored)
            settings.WriteText(platform::settings::InstallDir, *stored);
        else
            settings.Remove(platform::settings::InstallDir);
        EXPECT_EQ(api.SetTemp(), expected);
        // Only a value naming a folder that is gone gets the one plain message; absent or empty
        // values fall back silently.
        if (reported) {
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                         "Error in VORNCryptoAPI module! ERC#45. Recovery..."});
            EXPECT_EQ(ui.Calls()[0].icon, MessageIcon::Plain);
        } else {
            EXPECT_TRUE(ui.Calls().empty());
        }
        // The fallback is written back, so the repair persists.
        EXPECT_EQ(settings.ReadText(platform::settings::InstallDir), expected.string());
        EXPECT_TRUE(fs::is_directory(expected));
    }
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    // The created folder is owner-only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ServiceTest, SetTempWithAStoredFolderGoneRepairsItOnce) {
    settings.WriteText(platform::settings::InstallDir, (dir / "gone").string());
    EXPECT_EQ(api.SetTemp(), dir / "data" / "vorn-xp");
    EXPECT_EQ(ui.Messages().size(), 1u);
    // Once repaired, the next call is quiet.
    ui.Clear();
    // After the repair the setting names an existing folder, so the second call has nothing to
    // report.
    api.SetTemp();
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(ServiceTest, VersionText) {
    EXPECT_EQ(VornCryptoAPI::Version(), "6.55 | 20.04.2004");
}

TEST_F(ServiceTest, RegisterFileTypeClaimsTheExtensionForTheProgram) {
    const std::string program = "/opt/vorn xp/vorn-xp";
    // The mime package claims "*.enc", and the desktop entry names that type and the program path,
    // space included.
    api.RegisterFileType("enc", program);
    const std::string mime = ReadWholeFile(dir / "data" / "mime" / "packages" / "vorn-xp.xml");
    EXPECT_NE(mime.find("*.enc"), std::string::npos);
    const std::string entry = ReadWholeFile(dir / "data" / "applications" / "vorn-xp.desktop");
    EXPECT_NE(entry.find("application/x-vorn-enc"), std::string::npos);
    EXPECT_NE(entry.find("/opt/vorn xp/vorn-xp"), std::string::npos);
    // Twice leaves the same registration.
    api.RegisterFileType("enc", program);
    // Registering again must produce byte-identical files, not duplicated entries.
    EXPECT_EQ(ReadWholeFile(dir / "data" / "mime" / "packages" / "vorn-xp.xml"), mime);
    EXPECT_EQ(ReadWholeFile(dir / "data" / "applications" / "vorn-xp.desktop"), entry);
}

// --- Hash by name -----------------------------------------------------------------------

TEST(ServiceHash, DigestsByExactNameInUpperCaseHex) {
    const struct {
        const char* text;
        const char* name;
        const char* digest;
    } cases[] = {
        {"", "md5", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "md5", "900150983CD24FB0D6963F7D28E17F72"},
        {"abc", "sha1", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abc", "md4", "A448017AAF21D8525FC10AE87AA6729D"},
        {"abc", "rmd128", "C14A12199C66E4BA84636B0F69144C77"},
        {"abc", "rmd160", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {"", "tiger", "3293AC630C13F0245F92BBB1766E16167A4E58492DDE73F3"},
        {"", "haval", "BE417BB4DD5CFB76C7126F4F8EEB1553A449039307B1A3CD451DBFDC0FBBE330"},
    };
    // Names match exactly in lower case, and digests come back as upper-case hex.
    for (const auto& c : cases)
        EXPECT_EQ(VornCryptoAPI::Hash(c.text, c.name), c.digest) << c.name;
}

TEST(ServiceHash, AnyOtherNameIsAHashError) {
    // Unknown names, including case and spacing variants, return the text "hash error!" rather
    // than throwing.
    for (const char* name : {"SHA1", "Md5", "sha256", "sha-1", "md5 ", "", "ripemd160"})
        EXPECT_EQ(VornCryptoAPI::Hash("abc", name), "hash error!") << name;
}

TEST(ServiceHash, TextBytesAreHashedAsStored) {
    // CP1251 "Ж" is the single byte 0xC6: MD5 of that byte, not of its UTF-8 form.
    EXPECT_EQ(VornCryptoAPI::Hash(std::string("\xC6"), "md5"), VornCryptoAPI::Hash("\xC6", "md5"));
    // The single byte and its two-byte form must differ, so the text is hashed without conversion.
    EXPECT_NE(VornCryptoAPI::Hash("\xC6", "md5"), VornCryptoAPI::Hash("\xD0\x96", "md5"));
    // A NUL inside a std::string must not break hashing; only the 32-digit length is checked.
    EXPECT_EQ(VornCryptoAPI::Hash(std::string("a\0b", 3), "md5").size(), 32u);
}

// --- HashFile and SignFile ----------------------------------------------------------------

TEST_F(ServiceTest, HashFileByNumber) {
    WriteWholeFile(dir / "abc", "abc");
    WriteWholeFile(dir / "empty", "");
    // Matching the ServiceHash digests for "abc", the numbers select 1 md4, 2 md5, 3 rmd128, 4
    // rmd160 and 5 sha1.
    const std::map<int, std::string> expected = {
        {1, "A448017AAF21D8525FC10AE87AA6729D"},
        {2, "900150983CD24FB0D6963F7D28E17F72"},
        {3, "C14A12199C66E4BA84636B0F69144C77"},
        {4, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {5, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    };
    for (const auto& [number, digest] : expected)
        EXPECT_EQ(api.HashFile(dir / "abc", number), digest);
    // An empty file hashes like any other, with no message.
    EXPECT_EQ(api.HashFile(dir / "empty", 5), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(ServiceTest, HashFileOfAMissingFileOrAFolderSaysSoAndYieldsNothing) {
    fs::create_directory(dir / "folder");
    // A missing file and a folder alike give an empty result and one error-icon message.
    for (const char* name : {"absent", "folder"}) {
        ui.Clear();
        EXPECT_EQ(api.HashFile(dir / name, 5), "") << name;
        ASSERT_EQ(ui.Calls().size(), 1u);
        EXPECT_EQ(ui.Calls()[0].text, "Unable to open file!");
        EXPECT_EQ(ui.Calls()[0].icon, MessageIcon::Error);
    }
}

TEST_F(ServiceTest, HashFileNumberOutsideTheTableIsRefused) {
    WriteWholeFile(dir / "abc", "abc");
    // Numbers outside 1..5 throw std::out_of_range instead of showing a message.
    EXPECT_THROW(api.HashFile(dir / "abc", 0), std::out_of_range);
    EXPECT_THROW(api.HashFile(dir / "abc", 6), std::out_of_range);
}

TEST_F(ServiceTest, SignFileSumsTheDigestBytes) {
    WriteWholeFile(dir / "abc", "abc");
    // SHA-1("abc") bytes A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D.
    EXPECT_EQ(api.SignFile(dir / "abc", 5), 2387);
    // A missing file returns -1 and shows one message.
    EXPECT_EQ(api.SignFile(dir / "absent", 2), -1);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "Unable to open file! // ERR IN KELM MODULE!");
}

// --- GenPassword ------------------------------------------------------------------------

TEST(GenPassword, LengthAndAlphabet) {
    // '#' (35) to 'o' (111) is 77 characters; zero and negative counts give an empty string.
    for (int count : {1, 12, 128, 1000}) {
        const std::string p = VornCryptoAPI::GenPassword(count);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(count));
        for (char c : p)
            EXPECT_TRUE(c >= '#' && c <= 'o') << static_cast<int>(c);
    }
    EXPECT_EQ(VornCryptoAPI::GenPassword(0), "");
    EXPECT_EQ(VornCryptoAPI::GenPassword(-5), "");
}

TEST(GenPassword, EveryCharacterEquallyLikely) {
    std::map<char, int> counts;
    // With 77,000 characters each of the 77 should appear about 1000 times; all must occur, and
    // the ±170 bounds are about five and a half spreads.
    for (char c : VornCryptoAPI::GenPassword(77 * 1000))
        ++counts[c];
    ASSERT_EQ(counts.size(), 77u);
    // About 1000 each with a spread near 31; a bias of a few percent would show.
    for (const auto& [c, n] : counts)
        EXPECT_TRUE(n > 830 && n < 1170) << c << ": " << n;
}

TEST(GenPassword, TwoPasswordsDiffer) {
    // There are 77^20 possible 20-character passwords, so two equal ones would point to a broken
    // generator.
    EXPECT_NE(VornCryptoAPI::GenPassword(20), VornCryptoAPI::GenPassword(20));
}

// --- Deletion through the service ---------------------------------------------------------

TEST_F(ServiceTest, ShredAndWipeFileRemoveTheFile) {
    WriteWholeFile(dir / "a", "secret");
    WriteWholeFile(dir / "b", "secret");
    EXPECT_TRUE(api.Shred(dir / "a"));
    api.WipeFile(dir / "b");
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "b"));
    // A second Shred of the removed file still returns true.
    EXPECT_TRUE(api.Shred(dir / "a"));
}

TEST_F(ServiceTest, DeleteDirRemovesTheTreeQuietly) {
    fs::create_directories(dir / "tree" / ".hidden");
    WriteWholeFile(dir / "tree" / ".hidden" / "f", "x");
    WriteWholeFile(dir / "tree" / "ro", "x");
    fs::permissions(dir / "tree" / "ro", fs::perms::owner_read);
    // The read-only file and the hidden folder go without any message.
    EXPECT_TRUE(api.DeleteDir(dir / "tree"));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(ServiceTest, DiskCleanSystemFillsTheScratchFolderAndLeavesItClean) {
    fs::create_directory(dir / "install");
    settings.WriteText(platform::settings::InstallDir, (dir / "install").string());
    std::uint64_t lastDone = 0;
    // Zero megabytes is a valid request and returns true.
    EXPECT_TRUE(api.DiskCleanSystem(0));
    EXPECT_TRUE(api.DiskCleanSystem(2, [&](std::uint64_t done, std::uint64_t) {
        lastDone = done;
        // The fill file "$$$.$$$" sits in the install folder while progress is reported.
        EXPECT_TRUE(fs::exists(dir / "install" / "$$$.$$$"));
        return true;
    }));
    EXPECT_EQ(lastDone, 2u);
    EXPECT_TRUE(fs::is_empty(dir / "install"));
}

TEST_F(ServiceTest, DiskCleanSystemReportsAFullDiskAfterRemovingTheFill) {
    fs::create_directory(dir / "install");
    settings.WriteText(platform::settings::InstallDir, (dir / "install").string());
    // Runs in a child because of the size limit; the child exits 0 only when DiskCleanSystem
    // throws filesystem_error with no_space_on_device, 1 when it returns, and 2 for another code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1'500'000, 1'500'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            api.DiskCleanSystem(5);
            ::_exit(1);
        } catch (const fs::filesystem_error& e) {
            ::_exit(e.code() == std::errc::no_space_on_device ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The folder is empty afterwards, so the fill was removed before the error came out.
    EXPECT_TRUE(fs::is_empty(dir / "install"));
}

}  // namespace
}  // namespace vorn::service
