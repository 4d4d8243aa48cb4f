// `vorn md5`: a record md5sum accepts, and a clear failure for a missing file.
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

using testing::ReadWholeFile;
using testing::Spit;

TEST(Md5Command, RecordIsAcceptedByMd5sum) {
    VornHome home;
    Spit(home.Path("doc.txt"), "abc");
    const VornResult r = home.Run({"md5", home.Path("doc.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(home.Path("doc.txt.md5")),
              "900150983cd24fb0d6963f7d28e17f72  doc.txt\n");
    const std::string check = "cd '" + home.Path().toStdString() +
                              "' && md5sum --strict --quiet -c doc.txt.md5 >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(Md5Command, MissingFileFails) {
    VornHome home;
    const VornResult r = home.Run({"md5", home.Path("absent")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no such file"), std::string::npos);
    EXPECT_EQ(home.Run({"md5"}).exitCode, 2);
}

TEST(Md5Command, AFullDiskSaysWhy) {
    VornHome home;
    Spit(home.Path("doc.txt"), "abc");
    // No byte may be written: the record fails as on a full disk, with the system's reason.
    const VornResult r = home.Run({"md5", home.Path("doc.txt")}, {0, {}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(home.Path("doc.txt.md5")));
}

}  // namespace
}  // namespace vorn::cli
