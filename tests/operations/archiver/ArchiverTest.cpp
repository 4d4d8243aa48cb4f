// The archiver: relative paths, the password, the missing folder, and failures leaving nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "operations/archiver/Archiver.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// Runs a shell command with stderr merged into stdout. Returns all the output read and stores the
// status pclose returns.
std::string Shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = ::pclose(p);
    return out;
}

// Each test gets a new temporary folder with a 5000-byte text file, a hidden file, a binary
// holding zero bytes, a nested file and an empty folder. That is four files and seven entries in
// all.
class ArchiverTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-zip"};
    void SetUp() override {
        dir_ = temp_.path();
        src_ = dir_ / "src";
        fs::create_directories(src_ / "sub" / "deeper");
        fs::create_directories(src_ / "empty");
        Write(src_ / "a.txt", std::string(5000, 'a'));
        Write(src_ / ".hidden", "h");
        Write(src_ / "sub" / "b.bin", std::string("\x00\x01\x02", 3));
        Write(src_ / "sub" / "deeper" / "c.txt", "c");
    }

    static void Write(const fs::path& p, const std::string& s) {
        std::ofstream(p, std::ios::binary) << s;
    }

    // The paths 7-Zip lists in an archive, sorted.
    static std::vector<std::string> Listed(const fs::path& archive) {
        int status = 0;
        // -slt prints one "Path = " line per entry, and the loop below collects the text after
        // each one.
        const std::string out = Shell("7zz l -slt -p- '" + archive.string() + "'", &status);
        std::vector<std::string> paths;
        std::size_t at = 0;
        bool first = true;  // the first "Path = " names the archive itself
        while ((at = out.find("\nPath = ", at)) != std::string::npos) {
            // 8 is the length of "\nPath = ", so at lands on the first character of the path.
            at += 8;
            const std::string path = out.substr(at, out.find('\n', at) - at);
            if (!first)
                paths.push_back(path);
            first = false;
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path dir_, src_;
};

// The ".zip" check ignores case, and the suffix is appended otherwise, even after another
// extension such as ".tar".
TEST_F(ArchiverTest, NameGainsZipOnlyWhenItLacksIt) {
    EXPECT_EQ(ArchiveName("Default.zip"), fs::path("Default.zip"));
    EXPECT_EQ(ArchiveName("/x/BACKUP.ZIP"), fs::path("/x/BACKUP.ZIP"));
    EXPECT_EQ(ArchiveName("/x/backup"), fs::path("/x/backup.zip"));
    EXPECT_EQ(ArchiveName("/x/backup.tar"), fs::path("/x/backup.tar.zip"));
}

// The archive must hold four files plus three folders under names relative to src. Folder names
// reported through onItem may end in "/", which is stripped before comparing them with the 7-Zip
// listing.
TEST_F(ArchiverTest, PacksTheFolderWithRelativePaths) {
    const fs::path archive = dir_ / "out.zip";
    std::vector<std::string> items;
    ArchiveOptions options;
    options.onItem = [&](const ArchiveItem& item) { items.push_back(item.name); };
    const ArchiveResult result = PackFolder(src_, archive, options);
    ASSERT_EQ(result.outcome, ArchiveOutcome::Packed) << result.error;
    // files counts regular files only: four, while seven entries are listed.
    EXPECT_EQ(result.files, 4u);

    int status = 0;
    // 7zz t checks every entry, and an exit status of 0 means all of them tested correctly.
    const std::string test = Shell("7zz t '" + archive.string() + "'", &status);
    EXPECT_EQ(status, 0) << test;
    const std::vector<std::string> expected = {".hidden",   "a.txt",      "empty",           "sub",
                                               "sub/b.bin", "sub/deeper", "sub/deeper/c.txt"};
    EXPECT_EQ(Listed(archive), expected);
    std::sort(items.begin(), items.end());
    std::vector<std::string> itemsWithoutSlash;
    for (std::string s : items) {
        if (!s.empty() && s.back() == '/')
            s.pop_back();
        itemsWithoutSlash.push_back(s);
    }
    EXPECT_EQ(itemsWithoutSlash, expected);
}

// A password with a space and a non-ASCII letter must open the archive, a wrong one must fail, and
// the listing must show AES-256 as the method.
TEST_F(ArchiverTest, PasswordGivesAnArchiveOnlyThePasswordOpens) {
    const fs::path archive = dir_ / "secret.zip";
    ArchiveOptions options;
    options.password = crypto::Secret::CopyOf("pass wörd");
    ASSERT_EQ(PackFolder(src_, archive, options).outcome, ArchiveOutcome::Packed);

    int status = 0;
    const std::string ok = Shell("7zz t -p'pass wörd' '" + archive.string() + "'", &status);
    EXPECT_EQ(status, 0) << ok;
    Shell("7zz t -pwrong '" + archive.string() + "'", &status);
    EXPECT_NE(status, 0);
    const std::string slt = Shell("7zz l -slt -p- '" + archive.string() + "'", &status);
    EXPECT_NE(slt.find("Method = AES-256"), std::string::npos) << slt;
}

// A missing path, a regular file and an empty path all count as no folder, and none of them
// creates the archive.
TEST_F(ArchiverTest, MissingFolderWritesNothing) {
    const fs::path archive = dir_ / "none.zip";
    EXPECT_EQ(PackFolder(dir_ / "no such folder", archive).outcome, ArchiveOutcome::NoFolder);
    EXPECT_EQ(PackFolder(src_ / "a.txt", archive).outcome, ArchiveOutcome::NoFolder);
    EXPECT_EQ(PackFolder("", archive).outcome, ArchiveOutcome::NoFolder);
    EXPECT_FALSE(fs::exists(archive));
}

// The archive sits inside the folder being packed, yet the listing holds exactly the seven source
// entries and no .zip or .vorn name.
TEST_F(ArchiverTest, ArchiveInsideTheFolderDoesNotPackItself) {
    const fs::path archive = src_ / "self.zip";
    ASSERT_EQ(PackFolder(src_, archive).outcome, ArchiveOutcome::Packed);
    const std::vector<std::string> listed = Listed(archive);
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [](const std::string& p) {
                                return p.find(".zip") != std::string::npos ||
                                       p.find(".vorn") != std::string::npos;
                            }),
              0);
    EXPECT_EQ(listed.size(), 7u);
}

TEST_F(ArchiverTest, FailureLeavesNoArchiveAndKeepsTheOldOne) {
    const fs::path archive = dir_ / "out.zip";
    Write(archive, "old archive");
    ArchiveOptions options;
    options.existing = service::ExistingTarget::Replace;
    int seen = 0;
    // Throwing on the third item interrupts packing midway, like a full disk would.
    options.onItem = [&](const ArchiveItem&) {
        if (++seen == 3)
            throw std::runtime_error("No space left on device");
    };
    const ArchiveResult result = PackFolder(src_, archive, options);
    EXPECT_EQ(result.outcome, ArchiveOutcome::Failed);
    EXPECT_NE(result.error.find("No space"), std::string::npos);
    // The old archive keeps its bytes, and the folder holds only src and out.zip, so no partial or
    // temporary file is left.
    EXPECT_EQ(testsupport::ReadWholeFile(archive), "old archive");
    // Nothing but the source and the old archive remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    // A target inside a folder that does not exist fails with an error text. NoFolder is reserved
    // for the source.
    const ArchiveResult noFolder = PackFolder(src_, dir_ / "missing" / "x.zip");
    EXPECT_EQ(noFolder.outcome, ArchiveOutcome::Failed);
    EXPECT_FALSE(noFolder.error.empty());
}

}  // namespace
}  // namespace vorn::operations
