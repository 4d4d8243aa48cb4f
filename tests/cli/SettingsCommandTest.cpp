// `vorn settings`: typed set/get on the real settings file, defaults, errors, pass phrases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "cli/SettingsCliRun.h"
#include "support/TestFiles.h"

namespace vorn::cli {
namespace {

// Creates the parent folders first, so a nested path such as system/vorn-xp/vorn.conf works in a
// fresh temp home. The file is truncated before writing. A failed open's ASSERT returns from this
// helper only, so the calling test goes on running.
void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

using testsupport::ReadWholeFile;

// Each row names a setting, the text given to set, and what get must print. Flags are stored in
// one form, so "on" and "TRUE" both read back as "1". The closing check on the raw file shows that
// the normal form is what is written.
TEST(SettingsCommand, SetKeepsTheTypeOfKnownNames) {
    VornHome home;
    // A real subfolder of the temp home passes the Alarm dir checks, which refuse a missing
    // folder, the root and the home itself. Its space checks that the path reaches the tool as one
    // argument.
    const QByteArray secrets = home.Path("my secrets").toUtf8();
    ASSERT_TRUE(QDir().mkpath(home.Path("my secrets")));
    const struct {
        const char* name;
        const char* given;
        const char* read;
    } cases[] = {
        {"ACS", "50", "50"},
        {"Hash", "5", "5"},
        {"RegENC", "on", "1"},
        {"Tip", "0", "0"},
        {"cb_close", "TRUE", "1"},
        {"Alarm dir", secrets.constData(), secrets.constData()},
        {"Default Key", "/keys/ключ.pky", "/keys/ключ.pky"},
        {"First Run", "1", "1"},
        {"Alarm", "Ctrl+Alt+A", "Ctrl+Alt+A"},
        {"KeyContactEmail", "me@example.org", "me@example.org"},
        {"KeyContactWWW", "https://example.org/", "https://example.org/"},
    };
    // Set and get run as separate processes, so each value must go through the config file on disk
    // to be read back.
    for (const auto& c : cases) {
        const VornResult set = home.Run({"settings", "set", c.name, QString::fromUtf8(c.given)});
        EXPECT_EQ(set.exitCode, 0) << c.name << ": " << set.err;
        // A set that exits 0 but reports "no setting" would mean the name was not recognised as a
        // known one.
        EXPECT_EQ(set.err.find("no setting"), std::string::npos) << c.name << ": " << set.err;
        const VornResult get = home.Run({"settings", "get", c.name});
        EXPECT_EQ(get.exitCode, 0) << c.name;
        EXPECT_EQ(get.out, std::string(c.read) + "\n") << c.name;
    }
    // Read after all cases, so the file holds every value written above.
    const std::string ini = ReadWholeFile(home.ConfigFile());
    EXPECT_NE(ini.find("RegENC=1\n"), std::string::npos) << ini;
}

// Every row is a usage or validation error and must exit with 2. The final check proves that none
// of them creates the config file, even the ones that name a valid setting.
TEST(SettingsCommand, RefusesValuesOfTheWrongKindAndStoresNothing) {
    VornHome home;
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"settings", "set", "Hash", "7"}, 2, "from 1 to 5"},
        {{"settings", "set", "ACS", "2"}, 2, "from 3 to 300"},
        {{"settings", "set", "ACS", "lots"}, 2, "not \"lots\""},
        {{"settings", "set", "RegENC", "maybe"}, 2, "not a flag"},
        {{"settings", "set", "acs", "30"}, 2, "did you mean \"ACS\""},
        {{"settings", "set", "ACS"}, 2, "NAME and VALUE"},
        {{"settings", "get"}, 2, "one NAME"},
        {{"settings", "frob"}, 2, "unknown action"},
        {{"settings", "list", "--password-file", "x"}, 2, "belong to set"},
        // The alarm destroys this folder without a question: only a folder it may destroy.
        {{"settings", "set", "Alarm dir", "/"}, 2, "root folder"},
        {{"settings", "set", "Alarm dir", "alarmrel"}, 2, "not an absolute path"},
        {{"settings", "set", "Alarm dir", "~/x"}, 2, "not an absolute path"},
        {{"settings", "set", "Alarm dir", home.Path()}, 2, "home folder"},
        {{"settings", "set", "Alarm dir", home.Path() + "/.."}, 2, "home folder"},
        {{"settings", "set", "Alarm dir", home.Path("absent")}, 2, "no such folder"},
        {{"settings", "set", "Alarm dir", home.Path("link")}, 2, "symbolic link"},
    };
    // The link is made before the runs; the case list only holds its path. It points at the system
    // temp folder, which exists, so the refusal must come from the link itself.
    ASSERT_TRUE(QFile::link(QDir::tempPath(), home.Path("link")));
    for (const auto& c : cases) {
        const VornResult r = home.Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Passes only if every refused command left the config file uncreated.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.ConfigFile())));
}

// An absent name makes get exit 1 with "not set", while an empty value set on purpose exits 0 and
// prints just the newline. Remove returns the name to absent.
TEST(SettingsCommand, MissingIsNotEmpty) {
    VornHome home;
    VornResult r = home.Run({"settings", "get", "Language"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not set"), std::string::npos) << r.err;

    ASSERT_EQ(home.Run({"settings", "set", "Language", ""}).exitCode, 0);
    r = home.Run({"settings", "get", "Language"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n");

    ASSERT_EQ(home.Run({"settings", "remove", "Language"}).exitCode, 0);
    EXPECT_EQ(home.Run({"settings", "get", "Language"}).exitCode, 1);
}

TEST(SettingsCommand, SystemDefaultsShowUntilTheUserSetsAValue) {
    VornHome home;
    // The file goes under XDG_CONFIG_DIRS, which is set to home/system. "First%20Run" is the
    // QSettings ini escape for the space in "First Run".
    WriteFile(home.Path("system/vorn-xp/vorn.conf"), "[General]\nACS=120\nFirst%20Run=1\n");
    EXPECT_EQ(home.Run({"settings", "get", "ACS"}).out, "120\n");
    const VornResult list = home.Run({"settings"});
    EXPECT_EQ(list.exitCode, 0);
    // List rows pad the name to a fixed column, then show the type and the quoted value. A name
    // with no value anywhere shows "(not set)".
    EXPECT_NE(list.out.find("First Run            text    \"1\""), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Tip                  flag    (not set)"), std::string::npos);

    // The user value 40 hides the system 120. Removing it shows the system default again, not "not
    // set".
    ASSERT_EQ(home.Run({"settings", "set", "ACS", "40"}).exitCode, 0);
    EXPECT_EQ(home.Run({"settings", "get", "ACS"}).out, "40\n");
    ASSERT_EQ(home.Run({"settings", "remove", "ACS"}).exitCode, 0);
    EXPECT_EQ(home.Run({"settings", "get", "ACS"}).out, "120\n");
}

// A value of the wrong type typed into the file by hand is reported by get with exit 1, not
// printed as text.
TEST(SettingsCommand, HandEditedValueOfTheWrongTypeIsReported) {
    VornHome home;
    WriteFile(QString::fromStdString(home.ConfigFile()), "[General]\nACS=lots\n");
    const VornResult r = home.Run({"settings", "get", "ACS"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not a 32-bit number"), std::string::npos) << r.err;
}

// A pass phrase given as a command argument is refused with exit 2 and nothing is stored. Only
// --password-file is accepted. Afterwards list hides the phrase, get without --reveal exits 2, and
// --reveal prints it.
TEST(SettingsCommand, PassPhrasesNeverTravelOnTheCommandLine) {
    VornHome home;
    const QString file = home.Path("phrase");
    WriteFile(file, "Ключ 17 символов\n");

    VornResult r = home.Run({"settings", "set", "KeyFilePassphrase", "typed-in-the-clear"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.ConfigFile())));

    r = home.Run({"settings", "set", "KeyFilePassphrase", "--password-file", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    r = home.Run({"settings", "list"});
    EXPECT_NE(r.out.find("KeyFilePassphrase    text    (hidden)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ключ"), std::string::npos);
    EXPECT_EQ(home.Run({"settings", "get", "KeyFilePassphrase"}).exitCode, 2);
    r = home.Run({"settings", "get", "KeyFilePassphrase", "--reveal"});
    // The file's trailing newline is not kept in the phrase: --reveal prints the phrase followed
    // by a single newline.
    EXPECT_EQ(r.out, "Ключ 17 символов\n");
}

// Both phrase files are refused with exit 1, and get --reveal afterwards exits 1 because neither
// was stored. The first row's bytes are the UTF-8 form of U+4E2D, and the message must name that
// code point. The second row is empty once its newline is dropped.
TEST(SettingsCommand, PassPhraseMustBeKeyableAndNotEmpty) {
    VornHome home;
    const struct {
        QByteArray content;
        const char* says;
    } cases[] = {
        {"pass\xE4\xB8\xAD\n", "U+4E2D"},  // a character CP1251 lacks
        {"\n", "cannot be empty"},
    };
    for (const auto& c : cases) {
        WriteFile(home.Path("phrase"), c.content);
        const VornResult r = home.Run(
            {"settings", "set", "SignFilePassphrase", "--password-file", home.Path("phrase")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(home.Run({"settings", "get", "SignFilePassphrase", "--reveal"}).exitCode, 1);
}

// Help goes to stdout with exit 0 and must name every action and the config file.
TEST(SettingsCommand, HelpNamesTheActions) {
    VornHome home;
    const VornResult r = home.Run({"settings", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word : {"list", "get NAME", "set NAME VALUE", "remove NAME", "vorn.conf"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace vorn::cli
