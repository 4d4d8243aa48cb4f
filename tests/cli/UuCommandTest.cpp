// `vorn uu`: encode beside the file, decode into a folder under the armour's base name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

using testing::ReadWholeFile;
using testing::Spit;

TEST(UuCommand, EncodeThenDecodeGivesTheFileBack) {
    VornHome home;
    std::string data;
    // i * 7 wraps modulo 256, and 7 is odd, so the first 256 bytes take every value once; for
    // example, i = 37 gives 259, stored as 3.
    for (int i = 0; i < 5000; ++i)
        data.push_back(static_cast<char>(i * 7));
    Spit(home.Path("c.enc"), data);
    const VornResult enc = home.Run({"uu", "encode", home.Path("c.enc")});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    // encode writes beside its input, with .enc swapped for .asc, and prints that path.
    EXPECT_EQ(enc.out, home.Path("c.asc").toStdString() + "\n");

    QDir().mkpath(home.Path("out"));
    const VornResult dec = home.Run({"uu", "decode", home.Path("c.asc"), "-d", home.Path("out")});
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    // The name comes from the armour (c.enc), not from the .asc file.
    EXPECT_EQ(ReadWholeFile(home.Path("out/c.enc")), data);

    // Without -d the scratch folder receives it.
    const VornResult scratch = home.Run({"uu", "decode", home.Path("c.asc")});
    ASSERT_EQ(scratch.exitCode, 0) << scratch.err;
    // The scratch folder is vorn-xp under XDG_DATA_HOME, which is home/data here.
    EXPECT_EQ(ReadWholeFile(home.Path("data/vorn-xp/c.enc")), data);
}

TEST(UuCommand, PathInTheArmourIsCutToItsBaseName) {
    VornHome home;
    QDir().mkpath(home.Path("out"));
    // The armour's begin line asks for ../../planted. The one data line is what the test expects
    // to read back.
    Spit(home.Path("evil.asc"), "begin 644 ../../planted\n#0V%T\n`\nend\n");
    const VornResult r = home.Run({"uu", "decode", home.Path("evil.asc"), "-d", home.Path("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(home.Path("out/planted")), "Cat");
    // Nothing may land two levels up; only the base name counts.
    EXPECT_FALSE(QFile::exists(home.Path("planted")));
}

// Where the file system has no no-replace rename (renameat2 fails with EINVAL, played by the
// shim), the fallback still never replaces: the old file stays, the decoded one is numbered.
TEST(UuCommand, DecodingWithoutNoReplaceRenameKeepsTheOldFile) {
    VornHome home;
    QDir().mkpath(home.Path("out"));
    // An existing file of the same name must not be replaced.
    Spit(home.Path("out/planted"), "old");
    Spit(home.Path("cat.asc"), "begin 644 planted\n#0V%T\n`\nend\n");
    const QString log = home.Path("calls.log");
    const VornResult r = home.Run({"uu", "decode", home.Path("cat.asc"), "-d", home.Path("out")},
                                  {RLIM_INFINITY,
                                   {"LD_PRELOAD=" VORN_CALL_LOG_SHIM, "VORN_CALL_LOG=" + log,
                                    "VORN_SHIM_RENAMEAT2_EINVAL=1"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadWholeFile(log).find("renameat2-refused"), std::string::npos)
        << ReadWholeFile(log);
    EXPECT_EQ(ReadWholeFile(home.Path("out/planted")), "old");
    EXPECT_EQ(ReadWholeFile(home.Path("out/planted (1)")), "Cat");
    // stdout names the numbered file actually written.
    EXPECT_EQ(r.out, home.Path("out/planted (1)").toStdString() + "\n");
}

TEST(UuCommand, Errors) {
    VornHome home;
    Spit(home.Path("plain.txt"), "no armour here\n");
    // A file with no begin line is refused with exit 1, and the message names the missing "begin".
    // An absent input also exits 1; an unknown or missing action exits 2.
    const VornResult r = home.Run({"uu", "decode", home.Path("plain.txt"), "-d", home.Path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("begin"), std::string::npos) << r.err;
    EXPECT_EQ(home.Run({"uu", "encode", home.Path("absent")}).exitCode, 1);
    EXPECT_EQ(home.Run({"uu", "squash", home.Path("plain.txt")}).exitCode, 2);
    EXPECT_EQ(home.Run({"uu"}).exitCode, 2);
    EXPECT_EQ(home.Run({"uu", "--help"}).exitCode, 0);
}

}  // namespace
}  // namespace vorn::cli
