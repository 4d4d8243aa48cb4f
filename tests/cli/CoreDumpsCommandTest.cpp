// `vorn` keeps what it holds out of core dumps: checked on a run waiting for a password.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QThread>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

// The soft and hard core size limits of a process, as its /proc limits file shows them.
std::string CoreLimits(const std::string& proc) {
    std::ifstream in(proc + "/limits");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(18));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    }
    return {};
}

TEST(CoreDumpsCommand, ARunningVornCannotDumpCore) {
    CliHome home;
    const std::string store = home.Write("pm.dat", "");
    QProcess vorn;
    vorn.start(QStringLiteral(VORN_BIN_DIR "/vorn"),
               Args({"pm", "list", "--store", store, "--password-fd", "0"}));
    ASSERT_TRUE(vorn.waitForStarted());
    const std::string proc = "/proc/" + std::to_string(vorn.processId());
    // It waits for the master password on standard input; by then main has run.
    std::string limits;
    for (int i = 0; i < 100 && limits != "0 0"; ++i) {
        QThread::msleep(50);
        limits = CoreLimits(proc);
    }
    EXPECT_EQ(limits, "0 0");
    if (::geteuid() != 0) {
        // A process that cannot dump has its /proc entries owned by root.
        struct stat st {};
        ASSERT_EQ(::stat((proc + "/status").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
    }
    vorn.write("master\n");
    vorn.closeWriteChannel();
    ASSERT_TRUE(vorn.waitForFinished(30000));
    EXPECT_EQ(vorn.exitCode(), 0) << vorn.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace vorn::cli
