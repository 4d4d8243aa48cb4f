// `vorn pm`: adding, listing with hidden passwords, changing one entry, and bad numbers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

TEST(PmCommand, AddListAndSet) {
    CliHome home;
    const std::string master = home.Write("master", "master password\n");
    const std::string entryPw = home.Write("entry", "s3cret!\n");
    const std::string store = home.Path("pm.dat");

    // The first entry fills every field; its password comes from a separate file, not the master
    // one.
    CliRun r = home.Run(Args({"pm", "add", "--store", store, "--password-file", master, "--label",
                              "Почта", "--user", "ivan", "--url", "https://mail.example",
                              "--entry-password-file", entryPw}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The label has 22 characters. It is cut to its first 21 with a warning on standard error, so
    // the list shows it without the "!", followed by a newline.
    r = home.Run(Args({"pm", "add", "--store", store, "--password-file", master, "--label",
                       "a label of twenty-two!", "--other", "note"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("label is cut to its first 21"), std::string::npos) << r.err;

    r = home.Run(Args({"pm", "list", "--store", store, "--password-file", master}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("2 entries"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Почта"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a label of twenty-two\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("s3cret!"), std::string::npos) << "passwords stay hidden by default";

    // Entries are numbered from 1. Setting only `--user` on entry 2 changes that field, and the
    // later list shows its other field still there.
    r = home.Run(Args({"pm", "set", "2", "--store", store, "--password-file", master, "--user", "petr"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = home.Run(Args({"pm", "list", "--show-passwords", "--store", store, "--password-file", master}));
    EXPECT_NE(r.out.find("s3cret!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("petr"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("note"), std::string::npos) << "fields not given are kept";
}

TEST(PmCommand, DefaultStoreAndRefusals) {
    CliHome home;
    const std::string master = home.Write("master", "m\n");
    // Without `--store`, the default store `data/vorn-xp/pm.dat` is created; with one short entry
    // it is 276 bytes.
    ASSERT_EQ(home.Run(Args({"pm", "add", "--password-file", master, "--label", "x"})).exitCode, 0);
    EXPECT_EQ(home.Read("data/vorn-xp/pm.dat").size(), 276u);
    // With an install folder set, the store is the one in it.
    QDir().mkpath(QString::fromStdString(home.Path("install")));
    // After `Install_Dir` is set, the next entry goes into `install/pm.dat`, and the old default
    // store keeps its size.
    ASSERT_EQ(home.Run(Args({"settings", "set", "Install_Dir", home.Path("install")})).exitCode, 0);
    ASSERT_EQ(home.Run(Args({"pm", "add", "--password-file", master, "--label", "y"})).exitCode, 0);
    EXPECT_EQ(home.Read("install/pm.dat").size(), 276u);
    EXPECT_EQ(home.Read("data/vorn-xp/pm.dat").size(), 276u);

    // Entry 2 does not exist in a one-entry store (status 1). "0" and "x1" are not entry numbers
    // (status 2).
    EXPECT_EQ(home.Run(Args({"pm", "set", "2", "--password-file", master})).exitCode, 1);
    EXPECT_EQ(home.Run(Args({"pm", "set", "0", "--password-file", master})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "set", "x1", "--password-file", master})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "remove"})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "--help"})).exitCode, 0);
}

TEST(PmCommand, LookingNeverMakesAStore) {
    CliHome home;
    const std::string master = home.Write("master", "m\n");
    // An explicit store path that does not exist is an error for `list` and `set`, and neither may
    // create the file.
    const CliRun typo =
        home.Run(Args({"pm", "list", "--store", home.Path("pm.dta"), "--password-file", master}));
    EXPECT_EQ(typo.exitCode, 1);
    EXPECT_NE(typo.err.find("no password store"), std::string::npos) << typo.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path("pm.dta"))));
    EXPECT_EQ(home.Run(Args({"pm", "set", "1", "--store", home.Path("pm.dta"), "--password-file",
                             master}))
                  .exitCode,
              1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path("pm.dta"))));

    // The default store simply has no entries yet, and is not made by looking either.
    const CliRun none = home.Run(Args({"pm", "list", "--password-file", master}));
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("0 entries"), std::string::npos) << none.out;
    EXPECT_EQ(home.Run(Args({"pm", "set", "1", "--password-file", master})).exitCode, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path("data/vorn-xp/pm.dat"))));
}

TEST(PmCommand, ListsAStoreItMayOnlyRead) {
    CliHome home;
    const std::string master = home.Write("master", "m\n");
    const std::string store = home.Path("shared.dat");
    ASSERT_EQ(home.Run(Args({"pm", "add", "--store", store, "--password-file", master, "--label",
                             "read me"}))
                  .exitCode,
              0);
    // Root writes whatever the mode says; the immutable flag stops even root.
    const int fd = ::open(store.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool immutable = false;
    // Root ignores file modes, so for root the file is made immutable instead. The comma
    // expression sets the flag bit only if reading the flags succeeded. If either call fails, the
    // test is skipped.
    if (::geteuid() == 0) {
        immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (!immutable) {
            ::close(fd);
            GTEST_SKIP() << "root cannot be kept from writing here";
        }
    } else {
        ::chmod(store.c_str(), 0400);
    }
    const CliRun r = home.Run(Args({"pm", "list", "--store", store, "--password-file", master}));
    // The flag is cleared before any assertion, since an immutable file cannot be deleted when the
    // temporary folder is removed.
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("read me"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vorn::cli
