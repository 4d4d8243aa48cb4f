// XDG base folders and the program's private data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/EnvGuard.h"
#include "platform/XdgPaths.h"

namespace vorn::platform {
namespace {

// XDG_DATA_HOME is used with its trailing slash trimmed, and the program's folder is "vorn-xp"
// under it. An empty value falls back to HOME plus "/.local/share", again without a doubled slash.
// With both missing, DataHome throws std::runtime_error.
TEST(XdgPaths, DataHomeFallsBackToHome) {
    EnvGuard guard{"XDG_DATA_HOME", "HOME"};
    ::setenv("HOME", "/home/u/", 1);
    ::setenv("XDG_DATA_HOME", "/data/", 1);
    EXPECT_EQ(DataHome(), "/data");
    EXPECT_EQ(UserDataDir(), "/data/vorn-xp");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DataHome(), "/home/u/.local/share");
    ::unsetenv("HOME");
    EXPECT_THROW(DataHome(), std::runtime_error);
}

// EnsureUserDataDir creates missing parents, gives its folder mode 0700 and returns the same path
// on a second call. It throws when XDG_DATA_HOME points at a regular file.
TEST(XdgPaths, DataFolderIsCreatedPrivate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvGuard guard{"XDG_DATA_HOME"};
    ::setenv("XDG_DATA_HOME", (dir.path() + "/deep/share").toLocal8Bit().constData(), 1);

    const std::string made = EnsureUserDataDir();
    EXPECT_EQ(made, (dir.path() + "/deep/share/vorn-xp").toStdString());
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(EnsureUserDataDir(), made);  // a second call finds it

    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ::setenv("XDG_DATA_HOME", (dir.path() + "/file").toLocal8Bit().constData(), 1);
    EXPECT_THROW(EnsureUserDataDir(), std::runtime_error);
}

}  // namespace
}  // namespace vorn::platform
