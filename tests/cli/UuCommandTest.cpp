// `vorn uu`: encode beside the file, decode into a folder under the armour's base name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

using testing::Slurp;
using testing::Spit;

TEST(UuCommand, EncodeThenDecodeGivesTheFileBack) {
    VornHome home;
    std::string data;
    for (int i = 0; i < 5000; ++i)
        data.push_back(static_cast<char>(i * 7));
    Spit(home.Path("c.enc"), data);
    const VornResult enc = home.Run({"uu", "encode", home.Path("c.enc")});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    EXPECT_EQ(enc.out, home.Path("c.asc").toStdString() + "\n");

    QDir().mkpath(home.Path("out"));
    const VornResult dec = home.Run({"uu", "decode", home.Path("c.asc"), "-d", home.Path("out")});
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(Slurp(home.Path("out/c.enc")), data);

    // Without -d the scratch folder receives it.
    const VornResult scratch = home.Run({"uu", "decode", home.Path("c.asc")});
    ASSERT_EQ(scratch.exitCode, 0) << scratch.err;
    EXPECT_EQ(Slurp(home.Path("data/vorn-xp/c.enc")), data);
}

TEST(UuCommand, PathInTheArmourIsCutToItsBaseName) {
    VornHome home;
    QDir().mkpath(home.Path("out"));
    Spit(home.Path("evil.asc"), "begin 644 ../../planted\n#0V%T\n`\nend\n");
    const VornResult r = home.Run({"uu", "decode", home.Path("evil.asc"), "-d", home.Path("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(home.Path("out/planted")), "Cat");
    EXPECT_FALSE(QFile::exists(home.Path("planted")));
}

TEST(UuCommand, Errors) {
    VornHome home;
    Spit(home.Path("plain.txt"), "no armour here\n");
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
