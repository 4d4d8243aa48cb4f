// `vorn sign`, `vorn verify` and `vorn key info` on a key made by `vorn key create`.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cli/SigningCliRun.h"

namespace vorn::cli {
namespace {

// Each test gets a fresh home holding a key made by the tool itself, its password file and a file
// to sign.
class SignCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        pw_ = home_.Write("pw", "a long key password\n");
        key_ = home_.Path("me.pky");
        // The owner name is in Cyrillic, and it must come back intact in verify and key info. A
        // failure here stops the test before it uses the key.
        const CliRun made =
            home_.Run(Args({"key", "create", "-o", key_, "--name", "Иван Петров", "--label", "work",
                            "--email", "ivan@example.org", "--password-file", pw_}));
        ASSERT_EQ(made.exitCode, 0) << made.err;
        file_ = home_.Write("report.txt", "version 1\n");
    }
    CliHome home_;
    std::string pw_, key_, file_;
};

TEST_F(SignCommand, SignThenVerify) {
    // The signature is written beside the file as report.fsig, and its name appears in stdout.
    const CliRun s = home_.Run(Args({"sign", file_, "--key", key_, "--password-file", pw_}));
    ASSERT_EQ(s.exitCode, 0) << s.err;
    EXPECT_NE(s.out.find("report.fsig"), std::string::npos);

    CliRun v = home_.Run(Args({"verify", home_.Path("report.fsig")}));
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("Signature:     intact"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("Иван Петров | E-mail.: ivan@example.org | RSA"), std::string::npos)
        << v.out;
    EXPECT_NE(v.out.find("Signed file:   report.txt"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("unchanged"), std::string::npos) << v.out;

    // The three checks below run in order on one signature: changed content, then a missing
    // original, then a damaged signature. Each makes verify exit 1.
    home_.Write("report.txt", "version 2\n");
    v = home_.Run(Args({"verify", home_.Path("report.fsig")}));
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE(v.out.find("CHANGED"), std::string::npos) << v.out;

    QFile::remove(QString::fromStdString(file_));
    v = home_.Run(Args({"verify", home_.Path("report.fsig")}));
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE(v.out.find("original not found"), std::string::npos) << v.out;

    std::string damaged = home_.Read("report.fsig");
    // Flips the lowest bit of a single byte, which assumes the signature file has at least seven
    // bytes. Damage is detected even though the original is gone by now.
    damaged[6] = static_cast<char>(damaged[6] ^ 1);
    home_.Write("report.fsig", damaged);
    v = home_.Run(Args({"verify", home_.Path("report.fsig")}));
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE(v.out.find("DAMAGED"), std::string::npos) << v.out;
}

TEST_F(SignCommand, SignRefusals) {
    // A wrong password exits 1 and must leave no signature; an empty read is taken to mean none
    // was written.
    const std::string wrong = home_.Write("wrong", "not the password\n");
    CliRun r = home_.Run(Args({"sign", file_, "--key", key_, "--password-file", wrong}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("wrong password"), std::string::npos) << r.err;
    EXPECT_TRUE(home_.Read("report.fsig").empty());

    r = home_.Run(Args({"sign", home_.Path("none.txt"), "--key", key_, "--password-file", pw_}));
    EXPECT_EQ(r.exitCode, 1);
    r = home_.Run(Args({"sign", file_, "--key", home_.Path("none.pky"), "--password-file", pw_}));
    EXPECT_EQ(r.exitCode, 1);
    // Missing operands are usage errors (2). Missing files or keys are run-time failures (1).
    EXPECT_EQ(home_.Run(Args({"sign", file_})).exitCode, 2);
    EXPECT_EQ(home_.Run(Args({"verify"})).exitCode, 2);
    EXPECT_EQ(home_.Run(Args({"verify", home_.Path("none.fsig")})).exitCode, 1);
    EXPECT_EQ(home_.Run(Args({"sign", "--help"})).exitCode, 0);
    EXPECT_EQ(home_.Run(Args({"verify", "--help"})).exitCode, 0);
}

// key info shows owner, type and seal without needing or showing the password.
TEST_F(SignCommand, KeyInfo) {
    CliRun r = home_.Run(Args({"key", "info", key_}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Owner:         Иван Петров"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Type:          RSA"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Key seal:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("a long key password"), std::string::npos);

    std::string key = home_.Read("me.pky");
    // Changing the last byte must make the whole key count as damaged, with exit 1.
    key.back() = static_cast<char>(key.back() ^ 1);
    home_.Write("me.pky", key);
    r = home_.Run(Args({"key", "info", key_}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;

    home_.Write("short.pky", "short");
    EXPECT_EQ(home_.Run(Args({"key", "info", home_.Path("short.pky")})).exitCode, 1);
    EXPECT_EQ(home_.Run(Args({"key", "info", home_.Path("none.pky")})).exitCode, 1);
    EXPECT_EQ(home_.Run(Args({"key", "info"})).exitCode, 2);
}

}  // namespace
}  // namespace vorn::cli
