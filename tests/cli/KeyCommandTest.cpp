// `vorn key`: creation rules, password check, armoured and decimal export and import.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"
#include "platform/Cp1251.h"
#include "service/KeyFile.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

using testing::ReadWholeFile;
using testing::Spit;

// Fixture around `home`, which runs `vorn` and gives paths inside its own folder. `files_` counts
// password files so each `PasswordFile` call writes a new one (pw1, pw2, …) and earlier files stay
// as they were.
class KeyCommand : public ::testing::Test {
  protected:
    // A password file holding the given line.
    QString PasswordFile(const std::string& password) {
        const QString path = home.Path("pw" + QString::number(++files_));
        // The password is written as one line. Later tests show the whole line is the password,
        // not a prefix.
        Spit(path, password + "\n");
        return path;
    }
    VornResult Create(const QString& key, const std::string& password, QStringList extra = {}) {
        // `extra` is appended, so callers choose which of `--name`, `--label` and `--force` to
        // pass; leaving one out tests the refusals.
        QStringList args{"key", "create", "-o", key, "--password-file", PasswordFile(password)};
        return home.Run(args + extra);
    }
    VornResult CreateNamed(const QString& key, const std::string& password = "twelve chars") {
        // Supplies both required fields and a twelve-character default password, so creation
        // succeeds unless the test means otherwise.
        return Create(key, password, {"--name", "Ivan", "--label", "work"});
    }
    service::KeyFileReading Read(const QString& key) {
        // Parses the key's bytes directly with the built-in passphrase, so fields are checked
        // without going through the command line.
        return service::ReadKeyFile(ReadWholeFile(key), service::kBuiltInKeyFilePassphrase);
    }

    VornHome home;

  private:
    int files_ = 0;
};

TEST_F(KeyCommand, CreateWritesAKeyWithTheFieldsAndFillsEmptyContacts) {
    const QString key = home.Path("my.pky");
    // The name is given as UTF-8 Cyrillic on the command line.
    const VornResult r = Create(key, "correct horse battery",
                                {"--name", "Иван Петров", "--label", "work", "--www", "http://w/"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Key create sucsessful."), std::string::npos);
    const service::KeyFileReading reading = Read(key);
    ASSERT_EQ(reading.status, service::KeyFileStatus::Ok);
    // The name is stored as CP1251 bytes, so it is compared with the encoding of the same text.
    EXPECT_EQ(reading.fields.name, platform::EncodeCp1251("Иван Петров"));
    EXPECT_EQ(reading.fields.label, "work");
    // No `--email` was given, so the built-in contact fills it; `--www` was given and is kept.
    EXPECT_EQ(reading.fields.email, service::kBuiltInContactEmail);
    EXPECT_EQ(reading.fields.www, "http://w/");
    EXPECT_EQ(reading.fields.type, "RSA");
    EXPECT_EQ(reading.fields.password, "correct horse battery");
    // The new key must not be readable by group or others.
    EXPECT_EQ(QFile(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(KeyCommand, CreateRefusalsInTheWindowsOrder) {
    const QString key = home.Path("k.pky");
    // Each case gives arguments, a password line, the expected exit code and text expected on
    // standard error, and no key file may be left behind. With neither field given, the owner's
    // name is reported first. Missing arguments give 2; unacceptable values give 1.
    const struct {
        QStringList args;
        std::string password;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--label", "l"}, "twelve chars", 2, "owner's name"},
        {{"--name", "n"}, "twelve chars", 2, "label"},
        {{}, "twelve chars", 2, "owner's name"},
        {{"--name", "n", "--label", "l"}, "", 1, "no password"},
        {{"--name", "n", "--label", "l"}, "eleven char", 1, "at least 12"},
        {{"--name", "n", "--label", "l"}, "пароль1234", 1, "at least 12"},
        {{"--name", "n", "--label", "l"}, "password \xE4\xB8\xAD long", 1, "password"},
        {{"--name", "名", "--label", "l"}, "twelve chars", 1, "owner's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // The same `key` path is reused; `QFile::exists` below proves each refusal wrote nothing.
        const VornResult r = Create(key, c.password, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(key));
    }
    // Without `-o` there is no output path, a usage error.
    const VornResult noFile = home.Run(
        {"key", "create", "--name", "n", "--label", "l", "--password-file", PasswordFile("x")});
    EXPECT_EQ(noFile.exitCode, 2);
    // Twelve characters are enough, Cyrillic ones too (one byte each in the key).
    EXPECT_EQ(CreateNamed(key, "пароль123456").exitCode, 0);
}

// Without `--force`, the second create exits 1, names the option, and leaves the bytes identical.
// With it, the key is replaced, which the new stored password shows.
TEST_F(KeyCommand, AnExistingKeyIsOnlyReplacedWithForce) {
    const QString key = home.Path("k.pky");
    ASSERT_EQ(CreateNamed(key).exitCode, 0);
    const std::string first = ReadWholeFile(key);
    const VornResult again = CreateNamed(key);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(key), first);
    EXPECT_EQ(Create(key, "another password", {"--name", "n", "--label", "l", "--force"}).exitCode,
              0);
    EXPECT_EQ(Read(key).fields.password, "another password");
}

TEST_F(KeyCommand, PasswordCheck) {
    const QString key = home.Path("k.pky");
    ASSERT_EQ(CreateNamed(key, "пароль с пробелом").exitCode, 0);
    // Each check writes a new password file, so no earlier password is reused.
    auto check = [&](const QString& file, const std::string& password) {
        return home.Run({"key", "password-check", file, "--password-file", PasswordFile(password)});
    };
    EXPECT_EQ(check(key, "пароль с пробелом").exitCode, 0);
    // Differs only in the case of the first letter, so the comparison is case-sensitive for
    // Cyrillic too.
    const VornResult wrong = check(key, "Пароль с пробелом");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("does not match"), std::string::npos);
    // Only the whole password: not its beginning, not an empty line.
    for (const std::string& part :
         {std::string("пароль с пробело"), std::string("п"), std::string()}) {
        const VornResult r = check(key, part);
        EXPECT_EQ(r.exitCode, 1) << part;
        EXPECT_NE(r.err.find("does not match"), std::string::npos) << part << r.err;
    }
    EXPECT_EQ(check(home.Path("absent.pky"), "x").exitCode, 1);
    // A folder is no key file: not even the password "false" matches it.
    QDir().mkpath(home.Path("folder.pky"));
    EXPECT_EQ(check(home.Path("folder.pky"), "false").exitCode, 1);

    std::string damaged = ReadWholeFile(key);
    // Flipping the lowest bit of the last byte must be reported as a broken file rather than as a
    // wrong password.
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    Spit(key, damaged);
    const VornResult broken = check(key, "пароль с пробелом");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("Key file is invalid or destroed!"), std::string::npos) << broken.err;
}

TEST_F(KeyCommand, ArmouredExportAndImportIntoTheScratchFolder) {
    const QString key = home.Path("keys/mine.pky");
    QDir().mkpath(home.Path("keys"));
    ASSERT_EQ(CreateNamed(key).exitCode, 0);
    // Export writes `mine.asc` beside the key and prints its path. The first 19 characters are the
    // `begin` line with mode 664 and the key's file name.
    const VornResult exported = home.Run({"key", "export", key});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const QString asc = home.Path("keys/mine.asc");
    EXPECT_NE(exported.out.find(asc.toStdString()), std::string::npos);
    EXPECT_EQ(ReadWholeFile(asc).substr(0, 19), "begin 664 mine.pky\n");

    // Import writes the decoded file into `data/vorn-xp` under the name the armour carries, byte
    // for byte equal to the key.
    const VornResult imported = home.Run({"key", "import", asc});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const QString landed = home.Path("data/vorn-xp/mine.pky");
    EXPECT_NE(imported.out.find(landed.toStdString()), std::string::npos) << imported.out;
    EXPECT_EQ(ReadWholeFile(landed), ReadWholeFile(key));
    // The armour carries 664, yet whoever reads either file holds the key.
    EXPECT_EQ(QFile(asc).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(QFile(landed).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A second import, and armour that names the password store, replace nothing.
    Spit(home.Path("data/vorn-xp/pm.dat"), "the store");
    const VornResult again = home.Run({"key", "import", asc});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find(home.Path("data/vorn-xp/mine (1).pky").toStdString()),
              std::string::npos)
        << again.out;
    Spit(home.Path("evil.asc"), "begin 644 pm.dat\n#0V%T\n`\nend\n");
    ASSERT_EQ(home.Run({"key", "import", home.Path("evil.asc")}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(home.Path("data/vorn-xp/pm.dat")), "the store");
    EXPECT_EQ(ReadWholeFile(home.Path("data/vorn-xp/pm (1).dat")), "Cat");

    // An armour body cut short must make the import fail with status 1.
    Spit(asc, "begin 664 mine.pky\nM!!!\n");
    EXPECT_EQ(home.Run({"key", "import", asc}).exitCode, 1);
}

TEST_F(KeyCommand, DecimalExportAndImport) {
    const QString key = home.Path("k.pky");
    ASSERT_EQ(CreateNamed(key).exitCode, 0);
    const std::string bytes = ReadWholeFile(key);
    const VornResult exported = home.Run({"key", "export", "--decimal", key});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The decimal export goes to `k.txt` beside the key, again without group or other read rights.
    EXPECT_EQ(QFile(home.Path("k.txt")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_NE(exported.out.find("Key export sucsessful. File saved as: "), std::string::npos);
    QFile::remove(key);
    // The key is deleted first, so the import writes `k.pky` from the `.txt` name; the bytes must
    // match the original.
    const VornResult imported = home.Run({"key", "import", "--decimal", home.Path("k.txt")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(ReadWholeFile(key), bytes);
    // An existing key is never replaced by an import.
    Spit(key, "the only key");
    const VornResult beside = home.Run({"key", "import", "--decimal", home.Path("k.txt")});
    ASSERT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_NE(beside.out.find("k (1).pky"), std::string::npos) << beside.out;
    EXPECT_EQ(ReadWholeFile(key), "the only key");
    EXPECT_EQ(ReadWholeFile(home.Path("k (1).pky")), bytes);

    Spit(home.Path("bad.txt"), "12\r\nkey\r\n");
    const VornResult bad = home.Run({"key", "import", "--decimal", home.Path("bad.txt")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos);
}

TEST_F(KeyCommand, HelpAndUnknownSubcommand) {
    // Every subcommand answers `--help` with status 0 and a usage line. `key --help` lists the
    // subcommands. An unknown subcommand or none at all is status 2.
    for (const char* sub : {"create", "password-check", "export", "import"}) {
        const VornResult r = home.Run({"key", sub, "--help"});
        EXPECT_EQ(r.exitCode, 0) << sub;
        EXPECT_NE(r.out.find("Usage: vorn key"), std::string::npos) << sub;
    }
    // Creating a key says what the key file is worth.
    EXPECT_NE(home.Run({"key", "create", "--help"}).out.find("guard it like the data itself"),
              std::string::npos);
    const VornResult list = home.Run({"key", "--help"});
    EXPECT_NE(list.out.find("password-check"), std::string::npos);
    EXPECT_EQ(home.Run({"key", "frobnicate"}).exitCode, 2);
    EXPECT_EQ(home.Run({"key"}).exitCode, 2);
}

}  // namespace
}  // namespace vorn::cli
