// `vorn pm`: adding, listing with hidden passwords, changing one entry, and bad numbers.
#include <gtest/gtest.h>

#include <QDir>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

TEST(PmCommand, AddListAndSet) {
    CliHome home;
    const std::string master = home.Write("master", "master password\n");
    const std::string entryPw = home.Write("entry", "s3cret!\n");
    const std::string store = home.Path("pm.dat");

    CliRun r = home.Run(Args({"pm", "add", "--store", store, "--password-file", master, "--label",
                              "Почта", "--user", "ivan", "--url", "https://mail.example",
                              "--entry-password-file", entryPw}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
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
    ASSERT_EQ(home.Run(Args({"pm", "add", "--password-file", master, "--label", "x"})).exitCode, 0);
    EXPECT_EQ(home.Read("data/vorn-xp/pm.dat").size(), 276u);
    // With an install folder set, the store is the one in it.
    QDir().mkpath(QString::fromStdString(home.Path("install")));
    ASSERT_EQ(home.Run(Args({"settings", "set", "Install_Dir", home.Path("install")})).exitCode, 0);
    ASSERT_EQ(home.Run(Args({"pm", "add", "--password-file", master, "--label", "y"})).exitCode, 0);
    EXPECT_EQ(home.Read("install/pm.dat").size(), 276u);
    EXPECT_EQ(home.Read("data/vorn-xp/pm.dat").size(), 276u);

    EXPECT_EQ(home.Run(Args({"pm", "set", "2", "--password-file", master})).exitCode, 1);
    EXPECT_EQ(home.Run(Args({"pm", "set", "0", "--password-file", master})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "set", "x1", "--password-file", master})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "remove"})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"pm", "--help"})).exitCode, 0);
}

}  // namespace
}  // namespace vorn::cli
