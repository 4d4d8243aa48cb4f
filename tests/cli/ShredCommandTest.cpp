// `vorn shred`: files and folders destroyed, links not followed, failures reported per file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::Spit;

TEST(ShredCommand, DestroysEveryFileNamedAndReportsAMissingOne) {
    VornHome home;
    Spit(home.Path("a"), "secret a");
    Spit(home.Path("b"), "secret b");
    const VornResult r = home.Run({"shred", home.Path("a"), home.Path("absent"), home.Path("b")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("absent: no such file"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(home.Path("a")));
    EXPECT_FALSE(QFile::exists(home.Path("b")));
}

TEST(ShredCommand, TheOverwriteReachesTheDiskBeforeTheNameGoes) {
    VornHome home;
    Spit(home.Path("doomed"), std::string(10000, 's'));
    const QString log = home.Path("calls.log");
    const VornResult r =
        home.Run({"shred", home.Path("doomed")},
                 {RLIM_INFINITY, {"LD_PRELOAD=" VORN_CALL_LOG_SHIM, "VORN_CALL_LOG=" + log}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(QFile::exists(home.Path("doomed")));
    // Lines "sync PATH" and "remove PATH" in call order; a removal may name the file alone.
    const std::string calls = ReadWholeFile(log);
    const std::string path = home.Path("doomed").toStdString();
    const std::size_t synced = calls.find("sync " + path + "\n");
    std::size_t removed = calls.find("remove " + path + "\n");
    if (removed == std::string::npos)
        removed = calls.find("remove doomed\n");
    ASSERT_NE(synced, std::string::npos) << calls;
    ASSERT_NE(removed, std::string::npos) << calls;
    EXPECT_LT(synced, removed) << calls;
}

TEST(ShredCommand, RecursiveDestroysTheTreeButNothingALinkPointsTo) {
    VornHome home;
    QDir().mkpath(home.Path("tree/.hidden/deeper"));
    QDir().mkpath(home.Path("outside"));
    Spit(home.Path("outside/keep"), "keep");
    Spit(home.Path("tree/.hidden/deeper/f"), "secret");
    Spit(home.Path("tree/ro"), "secret");
    QFile::setPermissions(home.Path("tree/ro"), QFile::ReadOwner);
    fs::create_directory_symlink(home.Path("outside").toStdString(),
                                 home.Path("tree/link").toStdString());
    fs::create_symlink(home.Path("outside/keep").toStdString(),
                       home.Path("tree/filelink").toStdString());

    const VornResult r = home.Run({"shred", "-r", home.Path("tree")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(QFile::exists(home.Path("tree")));
    EXPECT_EQ(ReadWholeFile(home.Path("outside/keep")), "keep");
}

TEST(ShredCommand, NeitherATrailingSlashNorAHardLinkReachesOutside) {
    VornHome home;
    QDir().mkpath(home.Path("real"));
    Spit(home.Path("real/precious"), "precious");
    fs::create_directory_symlink(home.Path("real").toStdString(),
                                 home.Path("dirsym").toStdString());
    // What tab completion types after a link to a folder.
    VornResult r = home.Run({"shred", "-r", home.Path("dirsym") + "/"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(home.Path("dirsym").toStdString())));
    EXPECT_EQ(ReadWholeFile(home.Path("real/precious")), "precious");

    QDir().mkpath(home.Path("tree"));
    fs::create_hard_link(home.Path("real/precious").toStdString(),
                         home.Path("tree/hardlink").toStdString());
    Spit(home.Path("tree/own"), "own secret");
    r = home.Run({"shred", "-r", home.Path("tree")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("tree/hardlink has other hard links"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(home.Path("tree")));
    EXPECT_EQ(ReadWholeFile(home.Path("real/precious")), "precious");

    // A folder without -r is refused, not silently passed over.
    r = home.Run({"shred", home.Path("real")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(home.Path("real/precious")), "precious");
}

// A folder swapped for a link between the walk's look at it and its open (played by the
// shim right before the open) is not followed: what the link points to stays whole.
TEST(ShredCommand, AFolderSwappedForALinkRightBeforeItsOpenIsNotFollowed) {
    VornHome home;
    QDir().mkpath(home.Path("tree/inner"));
    QDir().mkpath(home.Path("outside"));
    Spit(home.Path("tree/inner/f"), "secret");
    Spit(home.Path("outside/keep"), "keep");
    const QString log = home.Path("calls.log");
    const VornResult r = home.Run(
        {"shred", "-r", home.Path("tree")},
        {RLIM_INFINITY,
         {"LD_PRELOAD=" VORN_CALL_LOG_SHIM, "VORN_CALL_LOG=" + log, "VORN_SHIM_SWAP_FOLDER=inner",
          "VORN_SHIM_SWAP_TARGET=" + home.Path("outside")}});
    EXPECT_NE(ReadWholeFile(log).find("swapped"), std::string::npos) << ReadWholeFile(log) << r.err;
    EXPECT_EQ(ReadWholeFile(home.Path("outside/keep")), "keep");
    EXPECT_EQ(QDir(home.Path("outside")).entryList(QDir::Files), QStringList{"keep"});
}

TEST(ShredCommand, Usage) {
    VornHome home;
    EXPECT_EQ(home.Run({"shred"}).exitCode, 2);
    EXPECT_EQ(home.Run({"shred", "--help"}).exitCode, 0);
    EXPECT_EQ(home.Run({"shred", "-r", home.Path("absent")}).exitCode, 1);
}

}  // namespace
}  // namespace vorn::cli
