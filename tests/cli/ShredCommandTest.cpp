// `vorn shred`: files and folders destroyed, links not followed, failures reported per file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"
#include "support/LoopMount.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::Spit;

// A missing name in the middle does not stop the run. Both real files are still destroyed, and the
// exit code 1 reports the one failure.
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
    // The call log records which path was synced and which was removed. Here 10000 bytes give the
    // overwrite something to flush.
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
    // Both are offsets into one log written in call order, so a smaller offset means an earlier
    // call.
    EXPECT_LT(synced, removed) << calls;
}

// The tree mixes a hidden nested folder, a file its owner may only read, and links to a folder and
// to a file outside the tree. All of it must go with exit 0, while outside/keep stays unchanged.
TEST(ShredCommand, RecursiveDestroysTheTreeButNothingALinkPointsTo) {
    VornHome home;
    QDir().mkpath(home.Path("tree/.hidden/deeper"));
    QDir().mkpath(home.Path("outside"));
    Spit(home.Path("outside/keep"), "keep");
    Spit(home.Path("tree/.hidden/deeper/f"), "secret");
    Spit(home.Path("tree/ro"), "secret");
    // Owner read-only: the file must still be destroyed.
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
    // symlink_status does not follow the link, so this tests that the link itself is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(home.Path("dirsym").toStdString())));
    EXPECT_EQ(ReadWholeFile(home.Path("real/precious")), "precious");

    QDir().mkpath(home.Path("tree"));
    // precious now has a second name inside the tree. Overwriting through that name would destroy
    // the outside copy too, so the tool must refuse it.
    fs::create_hard_link(home.Path("real/precious").toStdString(),
                         home.Path("tree/hardlink").toStdString());
    Spit(home.Path("tree/own"), "own secret");
    r = home.Run({"shred", "-r", home.Path("tree")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("tree/hardlink has other hard links"), std::string::npos) << r.err;
    // The refusal is reported with exit 1, yet the rest of the tree, including the hardlink name,
    // is still removed and precious keeps its content.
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
    // VORN_SHIM_SWAP_FOLDER and VORN_SHIM_SWAP_TARGET tell the shim which folder to replace and
    // where the link points.
    const VornResult r = home.Run(
        {"shred", "-r", home.Path("tree")},
        {RLIM_INFINITY,
         {"LD_PRELOAD=" VORN_CALL_LOG_SHIM, "VORN_CALL_LOG=" + log, "VORN_SHIM_SWAP_FOLDER=inner",
          "VORN_SHIM_SWAP_TARGET=" + home.Path("outside")}});
    // "swapped" in the log proves the race was really played, so the checks below are not passing
    // by chance. The exit code is not checked.
    EXPECT_NE(ReadWholeFile(log).find("swapped"), std::string::npos) << ReadWholeFile(log) << r.err;
    EXPECT_EQ(ReadWholeFile(home.Path("outside/keep")), "keep");
    // outside must still hold exactly one file, keep, with nothing added or destroyed in it.
    EXPECT_EQ(QDir(home.Path("outside")).entryList(QDir::Files), QStringList{"keep"});
}

TEST(ShredCommand, Usage) {
    VornHome home;
    // No operands is a usage error (2). A missing path with -r is a per-file failure (1).
    EXPECT_EQ(home.Run({"shred"}).exitCode, 2);
    EXPECT_EQ(home.Run({"shred", "--help"}).exitCode, 0);
    EXPECT_EQ(home.Run({"shred", "-r", home.Path("absent")}).exitCode, 1);
}

// On btrfs the overwrite cannot reach the old blocks: stderr says so once, and what to do
// instead, and the file is destroyed all the same; --quiet keeps the note out.
TEST(ShredCommand, NotesWhereTheOverwriteCannotReachUnlessQuiet) {
    // The test needs a real btrfs mount; where none can be made, it is skipped with the reason.
    testsupport::LoopMount btrfs("btrfs");
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.why();
    VornHome home;
    const QString disk = QString::fromStdString(btrfs.mountPoint().string());
    Spit(disk + "/a", "secret a");
    Spit(disk + "/b", "secret b");
    Spit(disk + "/c", "secret c");
    const VornResult r = home.Run({"shred", disk + "/a", disk + "/b"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(QFile::exists(disk + "/a"));
    EXPECT_FALSE(QFile::exists(disk + "/b"));
    EXPECT_NE(r.err.find("note on " + (disk + "/a").toStdString()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(btrfs) writes changes to new blocks (copy-on-write)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("encrypted"), std::string::npos) << r.err;
    // The note is given once per run: b, on the same file system, gets none.
    EXPECT_EQ(r.err.find("note on " + (disk + "/b").toStdString()), std::string::npos) << r.err;

    const VornResult quiet = home.Run({"shred", "--quiet", disk + "/c"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_FALSE(QFile::exists(disk + "/c"));
}

// ext4 on what /sys calls a rotating disk: overwriting reaches the blocks, nothing is said.
TEST(ShredCommand, SaysNothingOnExt4OnARotatingDisk) {
    testsupport::LoopMount ext4("ext4");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    VornHome home;
    // A fake /sys and /proc under home/facts; VORN_FACTS_ROOT below points the tool there. The
    // block entry is named by the loop device's number, so the tool finds it for this mount.
    const std::string sys = home.Path("facts/sys/dev/block/").toStdString() + ext4.DeviceNumber();
    fs::create_directories(sys + "/queue");
    fs::create_directories(home.Path("facts/proc/self").toStdString());
    // The real mountinfo is copied so the tool can map the file to the ext4 mount and its device.
    testsupport::CopyMountInfo(home.Path("facts/proc/self/mountinfo").toStdString());
    Spit(QString::fromStdString(sys + "/queue/rotational"), "1\n");
    const QString file = QString::fromStdString((ext4.mountPoint() / "f").string());
    Spit(file, "secret");
    const VornResult r =
        home.Run({"shred", file}, {RLIM_INFINITY, {"VORN_FACTS_ROOT=" + home.Path("facts")}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(QFile::exists(file));

    // The same disk said to be an SSD gets its note.
    Spit(QString::fromStdString(sys + "/queue/rotational"), "0\n");
    Spit(file, "secret");
    const VornResult ssd =
        home.Run({"shred", file}, {RLIM_INFINITY, {"VORN_FACTS_ROOT=" + home.Path("facts")}});
    EXPECT_NE(ssd.err.find("is an SSD or flash memory"), std::string::npos) << ssd.err;
}

}  // namespace
}  // namespace vorn::cli
