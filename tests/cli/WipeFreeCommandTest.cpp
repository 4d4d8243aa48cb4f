// `vorn wipe-free`: fills a folder's disk and leaves no fill file; option errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstring>

#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

TEST(WipeFreeCommand, FillsTheGivenFolderAndCleansUp) {
    VornHome home;
    // The folder is made before the run because a `--dir` that does not exist ends the command
    // with exit code 1, as BadOptions checks.
    QDir().mkpath(home.Path("disk"));
    const VornResult r = home.Run({"wipe-free", "--mb", "2", "--dir", home.Path("disk")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With `--mb 2` the summary must report exactly the size that was asked for.
    EXPECT_NE(r.out.find("2 MB of free space overwritten"), std::string::npos) << r.out;
    // The folder must hold no entry at all, hidden ones included, so any fill file the command
    // wrote has been removed before it exited.
    EXPECT_TRUE(
        QDir(home.Path("disk")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(WipeFreeCommand, DefaultFolderIsTheScratchFolder) {
    VornHome home;
    // Without `--dir`, the command falls back to the `data/vorn-xp` folder under the home, and the
    // chosen path must appear in the output.
    const VornResult r = home.Run({"wipe-free", "--mb", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(home.Path("data/vorn-xp").toStdString()), std::string::npos) << r.out;
}

TEST(WipeFreeCommand, HandEditedAcsIsKeptInItsRange) {
    for (const char* acs : {"0", "1"}) {
        VornHome home;
        QDir().mkpath(home.Path("config/vorn-xp"));
        QDir().mkpath(home.Path("disk"));
        QFile conf(home.Path("config/vorn-xp/vorn.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // Writes a one-key settings file by hand, with an ACS value below the range the command
        // accepts.
        conf.write(QByteArray("[General]\nACS=") + acs + "\n");
        conf.close();
        const VornResult r = home.Run({"wipe-free", "--dir", home.Path("disk")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Each value below the range is raised to its lower bound, so the run reports 3 MB, and a
        // warning naming the range goes to stderr.
        EXPECT_NE(r.out.find("3 MB of free space overwritten"), std::string::npos) << acs << r.out;
        EXPECT_NE(r.err.find("outside 3..300"), std::string::npos) << r.err;
    }
}

TEST(WipeFreeCommand, EveryStopSignalStillRemovesTheFillFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(::strsignal(signal));
        VornHome home;
        QDir().mkpath(home.Path("disk"));
        // The fill file's name is fixed, so the test can watch for it in the target folder.
        const QString fill = home.Path("disk/$$$.$$$");
        QProcess process;
        // A 3000 MB fill keeps the command writing long enough for the signal to arrive while the
        // fill file still exists.
        process.start(QStringLiteral(VORN_BIN_DIR "/vorn"),
                      {"wipe-free", "--mb", "3000", "--dir", home.Path("disk")});
        ASSERT_TRUE(process.waitForStarted());
        // Polls up to 5000 times at 2 ms, about ten seconds, for the fill file to appear.
        for (int i = 0; i < 5000 && !QFile::exists(fill); ++i)
            QThread::msleep(2);
        ASSERT_TRUE(QFile::exists(fill));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A normal exit with code 1 shows that the command caught the signal and was not killed by
        // it, and the removed file shows that its cleanup ran.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_FALSE(QFile::exists(fill));
    }
}

TEST(WipeFreeCommand, BadOptions) {
    VornHome home;
    // A negative or non-numeric size is a usage error (2), a missing folder is a run-time error
    // (1), and `--help` succeeds (0).
    EXPECT_EQ(home.Run({"wipe-free", "--mb", "-1"}).exitCode, 2);
    EXPECT_EQ(home.Run({"wipe-free", "--mb", "lots"}).exitCode, 2);
    EXPECT_EQ(home.Run({"wipe-free", "--mb", "1", "--dir", home.Path("absent")}).exitCode, 1);
    EXPECT_EQ(home.Run({"wipe-free", "--help"}).exitCode, 0);
}

}  // namespace
}  // namespace vorn::cli
