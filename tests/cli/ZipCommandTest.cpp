// `vorn zip`: archives that 7-Zip accepts, the name rule, the password, and a missing folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <cstdio>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

// Runs the `7zz` tool with all of its output discarded and returns the raw status from
// `std::system`; callers only compare it with zero. The arguments go through a shell, so callers
// single-quote the paths.
int SevenZip(const std::string& args) {
    return std::system(("7zz " + args + " >/dev/null 2>&1").c_str());
}

TEST(ZipCommand, PacksWithAndWithoutPassword) {
    CliHome home;
    QDir().mkpath(QString::fromStdString(home.Path("src/sub")));
    home.Write("src/a.txt", "alpha");
    home.Write("src/sub/b.txt", "beta");
    const std::string pw = home.Write("pw", "zip password\n");

    // The `-o` name has no extension, so the archive is written as plain.zip.
    CliRun r = home.Run(Args({"zip", home.Path("src"), "-o", home.Path("plain")}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without `-q`, each packed entry is listed on stderr by its path relative to the source
    // folder.
    EXPECT_NE(r.err.find("sub/b.txt"), std::string::npos);
    EXPECT_EQ(SevenZip("t '" + home.Path("plain.zip") + "'"), 0);

    // An upper-case `.ZIP` name is kept as it is. The password file ends in a newline, yet the 7zz
    // check below uses the password without it.
    r = home.Run(Args({"zip", home.Path("src"), "-o", home.Path("locked.ZIP"), "--password-file", pw, "-q"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    EXPECT_EQ(SevenZip("t -p'zip password' '" + home.Path("locked.ZIP") + "'"), 0);
    // A wrong password must fail the archive test, which shows the entries really are encrypted.
    EXPECT_NE(SevenZip("t -pnope '" + home.Path("locked.ZIP") + "'"), 0);
}

TEST(ZipCommand, FifosInsideTheFolderAreReportedNotPacked) {
    CliHome home;
    QDir().mkpath(QString::fromStdString(home.Path("src")));
    home.Write("src/a.txt", "alpha");
    // Puts a named pipe beside the regular file.
    ASSERT_EQ(::mkfifo(home.Path("src/pipe").c_str(), 0600), 0);
    const CliRun r = home.Run(Args({"zip", home.Path("src"), "-o", home.Path("out.zip"), "-q"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The skipped pipe is reported on stderr even under `-q`, and only the regular file is counted
    // as packed.
    EXPECT_NE(r.err.find("not packed (a fifo, device or socket): pipe"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("Packed 1 files"), std::string::npos) << r.out;
}

TEST(ZipCommand, Refusals) {
    CliHome home;
    const CliRun missing = home.Run(Args({"zip", home.Path("nothing"), "-o", home.Path("x.zip")}));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no folder"), std::string::npos);
    // A refused run leaves no archive behind.
    EXPECT_TRUE(home.Read("x.zip").empty());
    // A missing `-o` or a missing source folder argument is a usage error with exit code 2.
    EXPECT_EQ(home.Run(Args({"zip", home.Path()})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"zip", "-o", "x.zip"})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"zip", "--help"})).exitCode, 0);
}

}  // namespace
}  // namespace vorn::cli
