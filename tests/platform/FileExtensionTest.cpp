// Extension changes as the original platform made them, hidden-file names included.
#include "platform/FileExtension.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(ChangeFileExt, ReplacesFromTheLastDotOfTheNameOnly) {
    const struct {
        const char* file;
        const char* changed;
    } cases[] = {
        {"report.txt", "report.fsig"},
        {"report", "report.fsig"},
        {".profile", ".fsig"},  // the leading dot starts the extension
        {"dir/.profile", "dir/.fsig"},
        {"archive.tar.gz", "archive.tar.fsig"},
        {"name.", "name.fsig"},
        {"my.dir/report", "my.dir/report.fsig"},  // a dot in the folder is not the name's
        {"/abs/x.fsig", "/abs/x.fsig"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.file, ".fsig"), c.changed) << c.file;
}

}  // namespace
}  // namespace vorn::platform
