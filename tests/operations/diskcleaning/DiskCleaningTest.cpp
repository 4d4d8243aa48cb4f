// Free-space wiping: where the fill goes, how a run ends, and that no fill file stays behind.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/diskcleaning/DiskCleaning.h"
#include "support/TempDir.h"

namespace vorn::tools {
namespace {

namespace fs = std::filesystem;

class DiskCleaningTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-clean"};
    void SetUp() override { dir_ = temp_.path(); }
    void TearDown() override {
        if (mounted_)
            ::umount(dir_.c_str());
    }
    // A small file system of its own: only root may mount one.
    bool MountSmallDisk(const char* size) {
        if (::geteuid() != 0)
            return false;
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted_;
    }
    platform::Volume VolumeAt(const fs::path& folder, bool readOnly = false) {
        return {folder.string(), "test", "ext4", platform::VolumeKind::Fixed, readOnly};
    }

    fs::path dir_;
    bool mounted_ = false;
};

TEST_F(DiskCleaningTest, FillsAWritableRootAndNothingOnAReadOnlyVolume) {
    EXPECT_EQ(FillFolderOn(VolumeAt(dir_), {}), dir_);
    EXPECT_EQ(FillFolderOn(VolumeAt(dir_, true), {dir_}), std::nullopt);
    EXPECT_EQ(FillFolderOn(VolumeAt(dir_ / "missing"), {dir_}), std::nullopt);
}

TEST_F(DiskCleaningTest, ARootNotOursFallsBackToAFolderOfOursOnTheSameFileSystem) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    const fs::path mine = dir_;
    // "/" is the root of some file system that this user cannot write; /tmp may or may not
    // share it, so the answer must follow the device numbers.
    struct stat root {
    }, tmp{};
    ASSERT_EQ(::stat("/", &root), 0);
    ASSERT_EQ(::stat(mine.c_str(), &tmp), 0);
    const auto folder = FillFolderOn(VolumeAt("/"), {"/no/such", mine});
    if (root.st_dev == tmp.st_dev)
        EXPECT_EQ(folder, mine);
    else
        EXPECT_EQ(folder, std::nullopt);
}

TEST_F(DiskCleaningTest, RunsToTheEndAndLeavesNoFillFile) {
    std::vector<std::uint64_t> steps;
    const CleanResult result =
        CleanFreeSpace(dir_, 3, [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, 3u);
            steps.push_back(done);
            EXPECT_EQ(fs::file_size(dir_ / "$$$.$$$"), done * 1'000'000);
            return true;
        });
    EXPECT_EQ(result.outcome, CleanOutcome::Completed);
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DiskCleaningTest, NothingFreeStillCreatesAndRemovesTheFile) {
    EXPECT_EQ(CleanFreeSpace(dir_, 0, {}).outcome, CleanOutcome::Completed);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DiskCleaningTest, StopAfterTheThirdStepEndsTheRunThereAndLeavesNothing) {
    std::uint64_t last = 0;
    const CleanResult result = CleanFreeSpace(dir_, 10, [&](std::uint64_t done, std::uint64_t) {
        last = done;
        return done < 3;
    });
    EXPECT_EQ(result.outcome, CleanOutcome::Stopped);
    EXPECT_EQ(last, 3u);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DiskCleaningTest, AFolderThatRefusesTheFileFails) {
    if (::geteuid() == 0) {
        // Root writes through permissions; a read-only file system refuses it too.
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_RDONLY, "size=1m") == 0;
        if (!mounted_)
            GTEST_SKIP() << "cannot mount a read-only file system here";
    } else {
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const CleanResult result = CleanFreeSpace(dir_, 2, {});
    EXPECT_EQ(result.outcome, CleanOutcome::Failed);
    EXPECT_FALSE(result.error.empty());
}

TEST(DiskCleaningLimit, ARunWritesTheFreeSpaceUpToFourGigabytesAsTheWindowSays) {
    EXPECT_EQ(MegabytesToClean(0), 0u);
    EXPECT_EQ(MegabytesToClean(10), 10u);
    EXPECT_EQ(MegabytesToClean(4096), 4096u);
    EXPECT_EQ(MegabytesToClean(4097), 4096u);
    EXPECT_EQ(MegabytesToClean(76000), 4096u);  // 76 GB free on "/" is not filled whole
    // The fill stays one file that a 4 GiB file limit still takes.
    EXPECT_LT(kCleanLimitMegabytes * 1000000, std::uint64_t{1} << 32);
}

TEST_F(DiskCleaningTest, ASmallDiskShowsItsFreeMegabytesAndAFullOneFailsWithNothingLeft) {
    if (!MountSmallDisk("4m"))
        GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(FreeMegabytes(dir_.string()), 4u);
    const CleanResult result = CleanFreeSpace(dir_, 9, {});
    EXPECT_EQ(result.outcome, CleanOutcome::Failed);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(FreeMegabytes("/no/such/folder"), 0u);
}

}  // namespace
}  // namespace vorn::tools
