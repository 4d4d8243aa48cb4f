// Overwrite lengths, removal, folder deletion without following links, and the free-space fill.
#include "service/SecureDelete.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// Runs check in a child process whose files may not grow past limit bytes (a full disk,
// as far as the writer can tell); true when it returned true without throwing.
bool UnderFileSizeLimit(rlim_t limit, const std::function<bool()>& check) {
    // Forking keeps the size limit and the ignored signal out of the test process; a failed fork
    // returns -1, which skips the child branch and makes the result false.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the code under test meets it as an ordinary write failure; soft and hard
        // limits are both set to limit.
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        // Every path out of the child ends in _exit: 0 when check returned true, 1 when false, 2
        // for any exception, so the child never returns into the test runner.
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    // Only a normal exit with status 0 counts; a child killed by a signal, or exiting with 1 or 2,
    // gives false.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A recognisable secret of the given length, so a surviving piece of it shows.
std::string Secret(std::size_t size) {
    // Appends pieces "SECRET-<length so far>;" and cuts to size, so Secret(10) is "SECRET-0;S";
    // any surviving start of a piece shows up as "SECRET".
    std::string s;
    while (s.size() < size)
        s += "SECRET-" + std::to_string(s.size()) + ";";
    s.resize(size);
    return s;
}

// One row of the overwrite table; both lengths are in bytes and are whole 256-byte records.
struct OverwriteCase {
    std::size_t size;
    std::uint64_t shredLength;  // records 0..N
    std::uint64_t wipeLength;   // records 0..N+2
};

// Each test below runs once for every OverwriteCase listed in INSTANTIATE_TEST_SUITE_P.
class OverwriteLengths : public ::testing::TestWithParam<OverwriteCase> {};

// The shredded file ends at the reported length rather than its old one, and the marker must
// appear nowhere in it.
TEST_P(OverwriteLengths, ShredCoversRecordsZeroToNAndLeavesNoOriginalByte) {
    TempDir dir;
    const auto file = dir / "victim";
    WriteWholeFile(file, Secret(GetParam().size));
    EXPECT_EQ(OverwriteForShred(file), GetParam().shredLength);
    const std::string after = ReadWholeFile(file);
    EXPECT_EQ(after.size(), GetParam().shredLength);
    EXPECT_EQ(after.find("SECRET"), std::string::npos);
}

// The wipe fills the whole reported length with spaces, two records past the shred's length.
TEST_P(OverwriteLengths, WipeWritesSpacesOverRecordsZeroToNPlusTwo) {
    TempDir dir;
    const auto file = dir / "victim";
    WriteWholeFile(file, Secret(GetParam().size));
    EXPECT_EQ(OverwriteForWipe(file), GetParam().wipeLength);
    EXPECT_EQ(ReadWholeFile(file), std::string(GetParam().wipeLength, ' '));
}

// N is size / 256 rounded down: 300 bytes gives N = 1, so shred writes 512 and wipe 1024; 70000
// gives N = 273, so 274 × 256 = 70144 and 276 × 256 = 70656. An empty file still has N = 0 and
// gets one record.
INSTANTIATE_TEST_SUITE_P(Sizes, OverwriteLengths,
                         ::testing::Values(OverwriteCase{0, 256, 768}, OverwriteCase{255, 256, 768},
                                           OverwriteCase{256, 512, 1024},
                                           OverwriteCase{300, 512, 1024},
                                           OverwriteCase{70000, 70144, 70656}));

TEST(Shred, RemovesTheFileAndReportsProgressInBytes) {
    TempDir dir;
    const auto file = dir / "victim";
    WriteWholeFile(file, Secret(300));
    std::uint64_t last = 0, total = 0;
    // The callback keeps the last (done, total) pair it saw; for 300 bytes both end at 512, the
    // shred length from the table.
    EXPECT_TRUE(Shred(file, [&](std::uint64_t done, std::uint64_t all) {
        last = done;
        total = all;
        return false;  // overwriting ignores a cancel: a half-destroyed file helps nobody
    }));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(last, 512u);
    EXPECT_EQ(total, 512u);
}

// A missing name succeeds for Shred and does not throw for WipeFile.
TEST(Shred, MissingFileIsNoError) {
    TempDir dir;
    EXPECT_TRUE(Shred(dir / "absent"));
    WipeFile(dir / "absent");
}

TEST(Shred, ReadOnlyFileIsStillDestroyed) {
    TempDir dir;
    const auto file = dir / "readonly";
    WriteWholeFile(file, Secret(10));
    // With no write permission for the owner, the file must still be overwritten and removed.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(Shred(file));
    EXPECT_FALSE(fs::exists(file));
}

TEST(Shred, LinkIsRemovedAndItsTargetLeftIntact) {
    TempDir dir;
    const auto target = dir / "precious";
    WriteWholeFile(target, "keep me");
    fs::create_symlink(target, dir / "link");
    EXPECT_TRUE(Shred(dir / "link"));
    // symlink_status looks at the link itself; plain exists() would follow a surviving link to the
    // target, which must stay.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_EQ(ReadWholeFile(target), "keep me");

    fs::create_symlink(target, dir / "link2");
    // WipeFile gets the same check through a fresh link.
    WipeFile(dir / "link2");
    EXPECT_EQ(ReadWholeFile(target), "keep me");
}

TEST(Shred, FolderIsNoFileAndIsLeftAlone) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteWholeFile(dir / "sub" / "inside", "kept");
    // As for a name where no file exists: nothing to do, and no error.
    EXPECT_TRUE(Shred(dir / "sub"));
    // ShredFile gives the reason that Shred reduces to true, and WipeFile throws for a folder
    // where it stays silent for a missing name.
    EXPECT_EQ(ShredFile(dir / "sub"), ShredOutcome::NotAFile);
    EXPECT_THROW(WipeFile(dir / "sub"), fs::filesystem_error);
    EXPECT_EQ(ReadWholeFile(dir / "sub" / "inside"), "kept");
}

TEST(Shred, FileWithAnotherHardLinkIsOnlyUnlinked) {
    TempDir dir;
    WriteWholeFile(dir / "elsewhere", "shared content");
    fs::create_hard_link(dir / "elsewhere", dir / "victim");
    // The second name keeps the inode alive, so overwriting would destroy what "elsewhere" still
    // shows; only this name is removed.
    EXPECT_EQ(ShredFile(dir / "victim"), ShredOutcome::UnlinkedOnly);
    EXPECT_FALSE(fs::exists(dir / "victim"));
    EXPECT_EQ(ReadWholeFile(dir / "elsewhere"), "shared content");
}

TEST(Shred, NoRoomPastTheEndStillDestroysTheFile) {
    // A file size limit of exactly the file's length stands in for a full disk: the content
    // can be overwritten in place, the extra record cannot be added.
    TempDir dir;
    const auto file = dir / "victim";
    WriteWholeFile(file, Secret(4096));
    // At a 4096-byte limit the file's 16 records can be overwritten in place, but growing to
    // records 0..16 (4352 bytes) fails; the outcome must still be Destroyed and the name gone.
    EXPECT_TRUE(
        UnderFileSizeLimit(4096, [&] { return ShredFile(file) == ShredOutcome::Destroyed; }));
    EXPECT_FALSE(fs::exists(file));
}

TEST(WipeFile, RemovesTheFile) {
    TempDir dir;
    const auto file = dir / "victim";
    WriteWholeFile(file, Secret(300));
    WipeFile(file);
    EXPECT_FALSE(fs::exists(file));
}

// A folder with everything that makes deletion awkward, and a world outside it.
class DeleteDirTest : public ::testing::Test {
  protected:
    // root gets a hidden nested folder, a read-only file, a folder without write permission (its
    // entries cannot be unlinked until its rights change), a link to a folder outside, a link to a
    // file outside and a dangling link; outside/keep.txt is the content every test checks was
    // never touched.
    void SetUp() override {
        root = dir / "doomed";
        outside = dir / "outside";
        fs::create_directories(root / ".hidden" / "deeper");
        fs::create_directories(outside);
        WriteWholeFile(outside / "keep.txt", "outside content");
        WriteWholeFile(root / "plain.txt", "x");
        WriteWholeFile(root / "readonly.txt", "y");
        fs::permissions(root / "readonly.txt", fs::perms::owner_read);
        WriteWholeFile(root / ".hidden" / "deeper" / "file", "z");
        fs::create_directories(root / "locked");
        WriteWholeFile(root / "locked" / "inside", "w");
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        fs::create_directory_symlink(outside, root / "link-to-outside");
        fs::create_symlink(outside / "keep.txt", root / "link-to-file");
        fs::create_symlink(dir / "nowhere", root / "dangling");
    }

    // Collects the names DeleteDir passes to its failure callback, in the order they are reported.
    std::vector<std::string> Run(const fs::path& folder) {
        std::vector<std::string> failures;
        DeleteDir(folder, [&](const std::string& name) { failures.push_back(name); });
        return failures;
    }

    // TempDir is a member, so each test gets a fresh folder before SetUp builds inside it.
    TempDir dir;
    fs::path root, outside;
};

// Removing the links must not reach the files they point to; keep.txt reads the same afterwards.
TEST_F(DeleteDirTest, RemovesEverythingButNeverFollowsALink) {
    EXPECT_TRUE(Run(root).empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
}

TEST_F(DeleteDirTest, FolderGivenAsALinkIsRefusedAndNothingIsTouched) {
    fs::create_directory_symlink(outside, dir / "alias");
    // A trailing slash makes system calls resolve through the link, so both spellings are tried;
    // each must throw and leave the link and its target as they were.
    const std::string names[] = {(dir / "alias").string(), (dir / "alias").string() + "/"};
    for (const std::string& name : names) {
        EXPECT_THROW(Run(name), fs::filesystem_error) << name;
        EXPECT_TRUE(fs::is_symlink(dir / "alias"));
        EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
    }
}

// The one rule for destroying a whole folder, as the alarm, "destroy folder" and the settings
// apply it; home stands for the user's home folder.
TEST_F(DeleteDirTest, TheDestroyingRuleRefusesRootHomeAboveHomeLinksAndRelativeNames) {
    // homes holds one home folder, and users-link reaches it by a second path, so refusals must
    // hold after links are resolved.
    const fs::path home = dir / "users" / "me";
    fs::create_directories(home / "secret");
    fs::create_directory_symlink(dir / "users", dir / "users-link");
    const std::vector<fs::path> homes = {home};
    const struct {
        fs::path folder;
        FolderRefusal expected;
    } cases[] = {
        {"", FolderRefusal::Empty},
        {"alarmrel", FolderRefusal::NotAbsolute},
        {"~/secret", FolderRefusal::NotAbsolute},
        {dir / "absent", FolderRefusal::Missing},
        {outside / "keep.txt", FolderRefusal::NotAFolder},
        {dir / "users-link", FolderRefusal::Link},
        {dir / "users-link/", FolderRefusal::Link},
        {"/", FolderRefusal::Root},
        {"//", FolderRefusal::Root},
        {dir / "users" / "..", FolderRefusal::HomeOrAbove},
        {home, FolderRefusal::HomeOrAbove},
        {home.string() + "/", FolderRefusal::HomeOrAbove},
        {home / "secret" / "..", FolderRefusal::HomeOrAbove},
        {dir / "users", FolderRefusal::HomeOrAbove},
        {dir / "users-link" / "me", FolderRefusal::HomeOrAbove},  // through a link on the way
        {dir.path(), FolderRefusal::HomeOrAbove},
        {home / "secret", FolderRefusal::None},
        {dir / "users-link" / "me" / "secret", FolderRefusal::None},
        {root, FolderRefusal::None},
    };
    // Traced: "//" is Root like "/"; home/secret/.. and users/.. resolve to home and users, both
    // refused; users-link/me reaches home through a link and is refused, while
    // users-link/me/secret lies below home and passes; dir.path() is above home; "~/secret" counts
    // as relative.
    for (const auto& c : cases)
        EXPECT_EQ(CheckFolderToDestroy(c.folder, homes), c.expected) << c.folder;
}

// Uses the real HOME and "/", so DeleteDir itself must refuse them, and a relative name, by
// throwing.
TEST_F(DeleteDirTest, TheRootAndTheHomeFolderAreRefusedByTheDestroyingCoreItself) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_THROW(Run("/"), fs::filesystem_error);
    EXPECT_THROW(Run(home), fs::filesystem_error);
    EXPECT_THROW(Run("relative"), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(home));
}

// With overwrite set, RemoveTree given "alias/" still treats the name as the link: it removes only
// the link, reports the folder removed, and keep.txt is unchanged.
TEST_F(DeleteDirTest, TrailingSlashOnALinkStillRemovesOnlyTheLink) {
    fs::create_directory_symlink(outside, dir / "alias");
    TreeRemoval how;
    how.overwrite = true;
    const TreeRemovalReport report = RemoveTree((dir / "alias").string() + "/", how);
    EXPECT_TRUE(report.folderRemoved);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "alias")));
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
}

TEST_F(DeleteDirTest, ShreddingAHardLinkInsideLeavesTheOutsideFileIntact) {
    // The hard link inside root shares keep.txt's inode, giving that file a link count of two.
    fs::create_hard_link(outside / "keep.txt", root / "hardlink");
    std::vector<std::string> unlinkedOnly;
    TreeRemoval how;
    how.overwrite = true;
    how.onEntry = [&](const std::string& name, ShredOutcome outcome, const std::string&) {
        if (outcome == ShredOutcome::UnlinkedOnly)
            unlinkedOnly.push_back(name);
    };
    // The link is counted once in unlinkedOnly and named in full through onEntry, and the shared
    // content survives.
    const TreeRemovalReport report = RemoveTree(root, how);
    EXPECT_TRUE(report.folderRemoved);
    EXPECT_EQ(report.unlinkedOnly, 1u);
    EXPECT_EQ(unlinkedOnly, std::vector<std::string>{(root / "hardlink").string()});
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
}

TEST_F(DeleteDirTest, ASubFolderSwappedForALinkDuringTheWalkIsNotFollowed) {
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    WriteWholeFile(root / "a" / "f", "1");
    WriteWholeFile(root / "b" / "f", "2");
    bool swapped = false;
    TreeRemoval how;
    how.overwrite = true;
    // check receives each entry's stat; its first call swaps both subfolders for links to outside,
    // and the existing comment below explains how the walk must treat them.
    how.check = [&](const struct stat&) {
        if (!swapped) {
            swapped = true;
            // The folder being walked goes on by its handle; any other is met as a link.
            for (const char* name : {"a", "b"}) {
                fs::rename(root / name, dir / (std::string("moved-") + name));
                fs::create_directory_symlink(outside, root / name);
            }
        }
        return true;
    };
    RemoveTree(root, how);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
    // outside must still hold exactly one entry with its content, so nothing was removed or
    // written through the planted links.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(DeleteDirTest, EntriesTheCheckRefusesStayWithTheirFolders) {
    std::vector<std::string> kept;
    TreeRemoval how;
    // Refuses exactly the regular files of one byte: plain.txt, readonly.txt, deeper/file and
    // locked/inside; link-to-outside is still removed, as checked below.
    how.check = [](const struct stat& st) { return st.st_size != 1 || !S_ISREG(st.st_mode); };
    how.onEntry = [&](const std::string& name, ShredOutcome outcome, const std::string&) {
        if (outcome == ShredOutcome::Kept)
            kept.push_back(name);
    };
    const TreeRemovalReport report = RemoveTree(root, how);
    // onEntry's order depends on the walk, so names are sorted before comparing.
    std::sort(kept.begin(), kept.end());
    // The one-byte files stay, and so do the folders on their way.
    EXPECT_EQ(kept, (std::vector<std::string>{
                        (root / ".hidden/deeper/file").string(), (root / "locked/inside").string(),
                        (root / "plain.txt").string(), (root / "readonly.txt").string()}));
    EXPECT_EQ(report.kept, 4u);
    // Kept files keep their parent folders, so root itself stays and folderRemoved is false.
    EXPECT_FALSE(report.folderRemoved);
    EXPECT_TRUE(fs::exists(root / ".hidden/deeper/file"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link-to-outside")));
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
}

TEST_F(DeleteDirTest, MissingFolderIsNoError) {
    // A missing folder gives no failures and no exception.
    EXPECT_TRUE(Run(dir / "absent").empty());
}

TEST_F(DeleteDirTest, AnEntryThatCannotGoIsReportedByFullNameAndTheRestIsRemoved) {
    // The immutable flag stops even the owner; it needs a file system and rights that allow it.
    const auto stuck = root / ".hidden" / "stuck";
    WriteWholeFile(stuck, "s");
    const int fd = ::open(stuck.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The comma operator sets the bit only after GETFLAGS succeeded, and set is true only when
    // SETFLAGS succeeded too.
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    // Where the flag cannot be set, fd is closed and the test is skipped rather than failed.
    if (!set) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    const auto failures = Run(root);
    // The flag is cleared before the checks, since an immutable file could not be removed with the
    // test's folder later.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);

    // Only the stuck file fails, named by its full path; its neighbours and the locked folder go,
    // so one failure does not stop the walk.
    EXPECT_EQ(failures, std::vector<std::string>{stuck.string()});
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_FALSE(fs::exists(root / "plain.txt"));
    EXPECT_FALSE(fs::exists(root / "locked"));
    EXPECT_FALSE(fs::exists(root / ".hidden" / "deeper"));
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "outside content");
}

TEST(FillBlock, IsTheFirstThousandDigitsOfTheCountingNumbers) {
    // The counting numbers run on without gaps: 9 one-digit and 90 two-digit numbers fill 189
    // characters, 100 to 369 fill 810 more, and the last character is the 3 of 370, giving the
    // tail below.
    const std::string& block = FillBlock();
    ASSERT_EQ(block.size(), 1000u);
    EXPECT_EQ(block.substr(0, 15), "123456789101112");
    EXPECT_EQ(block.substr(block.size() - 13), "3663673683693");
}

TEST(FillFreeSpace, ZeroMegabytesMakesAndRemovesAnEmptyFill) {
    TempDir dir;
    // Zero megabytes writes nothing, sets neither flag, and still leaves the folder empty.
    const FillResult result = FillFreeSpace(dir.path(), 0);
    EXPECT_EQ(result.bytesWritten, 0u);
    EXPECT_FALSE(result.cancelled || result.diskFull);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FillFreeSpace, WritesWholeMillionByteMegabytesOfThePatternThenRemovesTheFile) {
    TempDir dir;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::vector<std::uintmax_t> sizes;
    // The callback runs once per megabyte with (done, total) counted in megabytes, and the file
    // already holds done × 1,000,000 bytes when it runs.
    const FillResult result =
        FillFreeSpace(dir.path(), 3, [&](std::uint64_t done, std::uint64_t total) {
            seen.emplace_back(done, total);
            sizes.push_back(fs::file_size(dir / kFillFileName));
            return true;
        });
    EXPECT_EQ(result.bytesWritten, 3'000'000u);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(sizes, (std::vector<std::uintmax_t>{1'000'000, 2'000'000, 3'000'000}));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FillFreeSpace, FillContentIsTheBlockRepeated) {
    TempDir dir;
    std::string head;
    // Reads the first 3000 bytes while the fill file still exists; it is removed afterwards.
    FillFreeSpace(dir.path(), 1, [&](std::uint64_t, std::uint64_t) {
        head = ReadWholeFile(dir / kFillFileName).substr(0, 3000);
        return true;
    });
    EXPECT_EQ(head, FillBlock() + FillBlock() + FillBlock());
}

TEST(FillFreeSpace, CancelStopsAndStillRemovesTheFile) {
    TempDir dir;
    const FillResult result =
        FillFreeSpace(dir.path(), 50, [](std::uint64_t done, std::uint64_t) { return done < 2; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.bytesWritten, 2'000'000u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FillFreeSpace, FullDiskEndsTheFillAndLeavesNoFillFile) {
    TempDir dir;
    // A file size limit in a child process stands in for a full disk.
    EXPECT_TRUE(UnderFileSizeLimit(2'500'000, [&] {
        // With a 2,500,000-byte limit the fill gets two full megabytes and half of the third;
        // bytesWritten counts the partial one, and diskFull is set instead of an exception.
        const FillResult r = FillFreeSpace(dir.path(), 10);
        return r.diskFull && r.bytesWritten == 2'500'000 && !r.cancelled;
    }));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FillFreeSpace, LinkPlantedUnderTheFillNameIsNotFollowed) {
    TempDir dir;
    WriteWholeFile(dir / "victim", "untouched");
    fs::create_symlink(dir / "victim", dir / kFillFileName);
    // With a link under the fill name, FillFreeSpace throws and the link's target keeps its
    // content.
    EXPECT_THROW(FillFreeSpace(dir.path(), 1), fs::filesystem_error);
    EXPECT_EQ(ReadWholeFile(dir / "victim"), "untouched");
}

}  // namespace
}  // namespace vorn::service
