// Reading a folder in batches: every entry once, hidden ones and byte names kept, stopping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "operations/filemanager/FolderListing.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

class FolderListingTest : public ::testing::Test {
  protected:
    // temp_ is declared before dir_, so it is built first, and each test gets its own fresh
    // folder.
    testsupport::TempDir temp_{"vorn-listing"};
    void SetUp() override { dir_ = temp_.path(); }
    fs::path dir_;
};

TEST_F(FolderListingTest, EveryEntryOnceWithItsKindInGrowingBatches) {
    // The 25 files, ".hidden", the byte name and the dangling link make the 28 non-folder entries
    // checked below.
    for (int i = 0; i < 25; ++i)
        testsupport::WriteWholeFile(dir_ / ("f" + std::to_string(i)), "x");
    testsupport::WriteWholeFile(dir_ / ".hidden", "x");
    testsupport::WriteWholeFile(dir_ / "\xcf\xf0\xe8.txt", "x");  // not UTF-8
    fs::create_directory(dir_ / "sub");
    // A link to a folder is listed as a folder, while a link to nothing is listed as a file, as
    // the checks below expect.
    fs::create_symlink(dir_ / "sub", dir_ / "link-to-sub");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");

    std::vector<std::size_t> sizes;
    std::set<std::string> files, folders;
    std::atomic<bool> stop{false};
    const ListingResult result = ListFolder(
        dir_,
        [&](std::vector<FolderEntry>&& batch) {
            sizes.push_back(batch.size());
            for (const FolderEntry& e : batch)
                EXPECT_TRUE((e.isFolder ? folders : files).insert(e.name).second) << e.name;
        },
        stop, 3, 10);
    EXPECT_EQ(result, ListingResult::Complete);
    EXPECT_EQ(folders, (std::set<std::string>{"sub", "link-to-sub"}));
    EXPECT_EQ(files.size(), 28u);
    EXPECT_TRUE(files.count(".hidden"));
    EXPECT_TRUE(files.count("\xcf\xf0\xe8.txt"));
    EXPECT_TRUE(files.count("dangling"));
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes.front(), 3u);
    EXPECT_EQ(sizes[1], 10u);
}

TEST_F(FolderListingTest, StopsBetweenEntriesAndReportsAFolderItCannotOpen) {
    for (int i = 0; i < 50; ++i)
        testsupport::WriteWholeFile(dir_ / ("f" + std::to_string(i)), "x");
    std::atomic<bool> stop{false};
    std::size_t seen = 0;
    const ListingResult result = ListFolder(
        dir_,
        [&](std::vector<FolderEntry>&& batch) {
            seen += batch.size();
            // Stop is set inside the first callback; Stopped and a count of 5 show that no later
            // batch is delivered.
            stop = true;
        },
        stop, 5, 5);
    EXPECT_EQ(result, ListingResult::Stopped);
    EXPECT_EQ(seen, 5u);

    std::atomic<bool> go{false};
    bool called = false;
    // A missing folder gives Unreadable without ever calling the callback; batch sizes are left to
    // their defaults here.
    EXPECT_EQ(ListFolder(
                  dir_ / "missing", [&](std::vector<FolderEntry>&&) { called = true; }, go),
              ListingResult::Unreadable);
    EXPECT_FALSE(called);
}

TEST(ListOrderTest, FoldsAsciiCaseThenKeepsBytesApart) {
    std::vector<std::string> names = {"b", "B", "a.txt", "A.txt", "\xcf", "_x", "c"};
    std::sort(names.begin(), names.end(), ListOrder);
    // Names that tie when case is folded put the capital first, "_x" sorts before every letter,
    // and byte 0xcf, above ASCII, sorts last.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A.txt", "a.txt", "B", "b", "c", "\xcf"}));
}

}  // namespace
}  // namespace vorn::operations
