// The built-in helper operations: md5sum-compatible records and the start-up fill.
#include "service/HelperLibraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// Runs md5sum in check mode from inside the folder, so the record's bare file name resolves there.
// Returns md5sum's exit status (0 when every line verifies), or -1 if the shell did not exit
// normally. Names go inside single quotes and so must not contain one.
int Md5sumCheck(const fs::path& folder, const std::string& record) {
    const std::string command = "cd '" + folder.string() + "' && md5sum --strict --quiet -c '" +
                                record + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Md5summ, RecordIsAcceptedByMd5sum) {
    TempDir dir;
    WriteWholeFile(dir / "report.doc", "abc");
    // The record is written beside the file as name.md5, in md5sum's layout: hash, two spaces,
    // name, newline.
    ASSERT_TRUE(md5summ(dir / "report.doc", "6.55"));
    EXPECT_EQ(ReadWholeFile(dir / "report.doc.md5"),
              "900150983cd24fb0d6963f7d28e17f72  report.doc\n");
    EXPECT_EQ(Md5sumCheck(dir.path(), "report.doc.md5"), 0);
    // And it notices a change.
    WriteWholeFile(dir / "report.doc", "abd");
    EXPECT_NE(Md5sumCheck(dir.path(), "report.doc.md5"), 0);
}

TEST(Md5summ, AwkwardNamesAreEscapedAsMd5sumExpects) {
    TempDir dir;
    // The check passing for a space, a backslash and a newline shows that the record encodes such
    // names the way md5sum reads them back.
    for (const char* name : {"with space.txt", "back\\slash", "line\nbreak"}) {
        WriteWholeFile(dir / name, std::string(100000, 'q'));
        ASSERT_TRUE(md5summ(dir / name, "6.55")) << name;
        EXPECT_EQ(Md5sumCheck(dir.path(), std::string(name) + ".md5"), 0) << name;
    }
}

TEST(Md5summ, MissingFileIsFalseAndWritesNothing) {
    TempDir dir;
    EXPECT_FALSE(md5summ(dir / "absent", "6.55"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FillFreeSpaceAtStart, LeavesTheScratchFolderClean) {
    TempDir dir;
    const FillResult result = FillFreeSpaceAtStart(dir.path(), 3);
    // An argument of 3 gives 3,000,000 bytes written, and the folder is empty afterwards, so the
    // fill removes its own files.
    EXPECT_EQ(result.bytesWritten, 3'000'000u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // Only called here; nothing about its effect is checked.
    DefragMemory(1024);
}

}  // namespace
}  // namespace vorn::service
