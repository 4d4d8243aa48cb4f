// `vorn note`: writing from standard input, reading back, the .cred name and wrong passwords.
#include <gtest/gtest.h>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

// `write` takes the note from standard input. A path ending in `.txt` is saved as `n.cred` and
// nothing is read back from `n.txt`. The saved file must begin with `{\rtf`; `rfind` from position
// 0 tests exactly that prefix.
TEST(NoteCommand, WritesAndReadsANote) {
    CliHome home;
    const std::string pw = home.Write("pw", "note password\n");
    const CliRun written =
        home.Run(Args({"note", "write", home.Path("n.txt"), "--password-file", pw}),
                 "Привет, мир\nsecond line\n");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.out.find("n.cred"), std::string::npos);
    EXPECT_TRUE(home.Read("n.txt").empty());
    EXPECT_EQ(home.Read("n.cred").rfind("{\\rtf", 0), 0u);
    // Stored as CP1251 lines with CR LF, read back as UTF-8 with LF.
    const CliRun read =
        home.Run(Args({"note", "read", home.Path("n.cred"), "--password-file", pw}));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "Привет, мир\nsecond line\n");
}

// One note is written with the right password, then the refusals are checked against it.
TEST(NoteCommand, Refusals) {
    CliHome home;
    const std::string pw = home.Write("pw", "right\n");
    const std::string wrong = home.Write("wrong", "wrong\n");
    ASSERT_EQ(home.Run(Args({"note", "write", home.Path("n.cred"), "--password-file", pw}), "text")
                  .exitCode,
              0);

    // A wrong password gives status 1 with a message and prints nothing of the note.
    const CliRun bad =
        home.Run(Args({"note", "read", home.Path("n.cred"), "--password-file", wrong}));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("wrong password"), std::string::npos);
    EXPECT_TRUE(bad.out.empty());

    // A blank line counts as an empty note: status 1 and no content in `e.cred`.
    const CliRun empty =
        home.Run(Args({"note", "write", home.Path("e.cred"), "--password-file", pw}), "\n");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(home.Read("e.cred").empty());

    const CliRun foreign =
        home.Run(Args({"note", "write", home.Path("f.cred"), "--password-file", pw}), "日本");
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.err.find("cannot be stored"), std::string::npos);

    EXPECT_EQ(
        home.Run(Args({"note", "read", home.Path("missing.cred"), "--password-file", pw})).exitCode,
        1);
    // An unknown subcommand or a missing path is a usage error (2); help is status 0.
    EXPECT_EQ(home.Run(Args({"note", "erase", "x"})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"note", "read"})).exitCode, 2);
    EXPECT_EQ(home.Run(Args({"note", "--help"})).exitCode, 0);
}

}  // namespace
}  // namespace vorn::cli
