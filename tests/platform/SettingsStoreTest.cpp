// Settings store: typed round trips, missing against empty, names kept verbatim, system defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/EnvGuard.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "support/TestFiles.h"

namespace vorn::platform {
namespace {

using testsupport::ReadWholeFile;

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open skips the write but
// lets the calling test go on.
void WriteWhole(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Both stores must behave alike: the service is tested on the memory one and runs on the file.
struct StoreKind {
    // Becomes the suffix of each generated test name through the name generator given to
    // INSTANTIATE_TEST_SUITE_P.
    const char* label;
    // Builds a fresh store for each test; the memory factory ignores the folder, while the file
    // factory places its file inside it.
    std::function<std::unique_ptr<SettingsStore>(const QTemporaryDir&)> make;
};

class AnyStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = GetParam().make(dir_);
    }
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(AnyStore, TextRoundTripsExactly) {
    // Each text holds something an INI-style file treats specially: commas, semicolons, '=',
    // quotes, a leading "@Variant(", padding spaces, a newline or non-ASCII letters.
    const std::string texts[] = {
        "",
        "c:\\Vorn XP",
        "/home/user/My Keys/ключ.pky",
        "a,b, c",
        "key=value; comment",
        "@Variant(not really)",
        "\"quoted\"",
        "  padded  ",
        "Ctrl+Alt+A",
        "line1\nline2",
        "Ёё №",
    };
    for (const std::string& text : texts) {
        // Every text is written under the same name, so each write must fully replace the previous
        // value rather than append to it.
        store_->WriteText("Value", text);
        EXPECT_EQ(store_->ReadText("Value"), text) << text;
    }
}

TEST_P(AnyStore, FlagsAndNumbersRoundTrip) {
    store_->WriteFlag("On", true);
    store_->WriteFlag("Off", false);
    EXPECT_EQ(store_->ReadFlag("On"), true);
    EXPECT_EQ(store_->ReadFlag("Off"), false);
    // A flag is stored as the integer 0 or 1, so it also reads as a number.
    EXPECT_EQ(store_->ReadNumber("On"), 1);
    EXPECT_EQ(store_->ReadText("Off"), "0");

    // The extremes check that the full signed 32-bit range survives a round trip, with no
    // truncation or overflow at either end.
    for (const std::int32_t n : {0, 1, -1, 300, INT32_MIN, INT32_MAX}) {
        store_->WriteNumber("N", n);
        EXPECT_EQ(store_->ReadNumber("N"), n);
    }
}

// Reads of an absent name give nullopt, while a name written with "" exists and reads back as an
// empty string.
TEST_P(AnyStore, MissingIsNotEmpty) {
    EXPECT_FALSE(store_->Exists("Language"));
    EXPECT_EQ(store_->ReadText("Language"), std::nullopt);
    EXPECT_EQ(store_->ReadFlag("Tip"), std::nullopt);
    EXPECT_EQ(store_->ReadNumber("ACS"), std::nullopt);

    store_->WriteText("Language", "");
    EXPECT_TRUE(store_->Exists("Language"));
    EXPECT_EQ(store_->ReadText("Language"), std::string());

    store_->Remove("Language");
    EXPECT_FALSE(store_->Exists("Language"));
    store_->Remove("Never There");  // removing what is absent is no error
}

TEST_P(AnyStore, AnyNonZeroFlagIsOnAndWrongTypesAreErrors) {
    // Any parsable non-zero integer, including a negative one, reads as true.
    store_->WriteText("F", "7");
    EXPECT_EQ(store_->ReadFlag("F"), true);
    store_->WriteText("F", "-1");
    EXPECT_EQ(store_->ReadFlag("F"), true);
    // Empty text, words, decimals, hex, a value past INT32_MAX and trailing junk must all make
    // both typed reads throw, rather than fall back to a default.
    for (const char* bad : {"", "yes", "1.5", "0x10", "2147483648", "12abc"}) {
        store_->WriteText("F", bad);
        EXPECT_THROW(store_->ReadFlag("F"), SettingsError) << bad;
        EXPECT_THROW(store_->ReadNumber("F"), SettingsError) << bad;
    }
}

TEST_P(AnyStore, NamesAreKeptVerbatimInOneFlatGroup) {
    // These names include characters that an INI file would treat as group separators, escapes or
    // key syntax, plus the section name "General" itself.
    const std::string names[] = {"Install_Dir", "First Run", "Alarm dir", "cb_close", "a/b", "a\\b",
                                 "50%",         "%2F",       "Имя",       "General",  "x=y"};
    int i = 0;
    for (const std::string& name : names)
        store_->WriteNumber(name, i++);
    i = 0;
    for (const std::string& name : names)
        EXPECT_EQ(store_->ReadNumber(name), i++) << name;
    // Case matters: "first run" is another value.
    EXPECT_FALSE(store_->Exists("first run"));
    EXPECT_FALSE(store_->Exists("a"));  // "a/b" made no group "a"

    // Names() must return every stored name sorted, with no extra entry such as a group "a"
    // created by "a/b".
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store_->Names(), expected);
}

TEST_P(AnyStore, EmptyNameIsRefused) {
    EXPECT_THROW(store_->WriteText("", "x"), SettingsError);
}

std::string UserFile(const QTemporaryDir& dir) {
    // The nested folders do not exist in a fresh temporary folder, so the file store must create
    // them on its first write; a later test checks their mode.
    return (dir.path() + "/config/vorn-xp/vorn.conf").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, AnyStore,
    ::testing::Values(StoreKind{"Memory",
                                [](const QTemporaryDir&) -> std::unique_ptr<SettingsStore> {
                                    return std::make_unique<MemorySettingsStore>();
                                }},
                      StoreKind{"IniFile",
                                [](const QTemporaryDir& dir) {
                                    // No system default files are given, so only the user file is
                                    // read and written.
                                    return OpenSettingsFiles(UserFile(dir), {});
                                }}),
    [](const auto& info) { return std::string(info.param.label); });

class IniStore : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const char* relative) const {
        return (dir_.path() + "/" + relative).toStdString();
    }
    QTemporaryDir dir_;
};

TEST_F(IniStore, ValuesSurviveReopeningAndLiveInOneSection) {
    const std::string user = Path("config/vorn-xp/vorn.conf");
    {
        auto store = OpenSettingsFiles(user, {});
        store->WriteText("Alarm dir", "/tmp/x y");
        store->WriteFlag("RegENC", true);
        store->WriteNumber("ACS", 30);
        store->WriteText("a/b", "slash");
    }
    auto again = OpenSettingsFiles(user, {});
    EXPECT_EQ(again->ReadText("Alarm dir"), "/tmp/x y");
    EXPECT_EQ(again->ReadFlag("RegENC"), true);
    EXPECT_EQ(again->ReadNumber("ACS"), 30);
    EXPECT_EQ(again->ReadText("a/b"), "slash");

    const std::string ini = ReadWholeFile(user);
    EXPECT_NE(ini.find("[General]"), std::string::npos) << ini;
    // No second '[' after "[General]" means every name, including "a/b", sits in that one section
    // rather than in subgroups.
    EXPECT_EQ(ini.find('[', ini.find("[General]") + 1), std::string::npos) << ini;
}

TEST_F(IniStore, FileAndFolderAreTheUsersAlone) {
    const std::string user = Path("config/vorn-xp/vorn.conf");
    OpenSettingsFiles(user, {})->WriteText(settings::KeyFilePassphrase, "secret");
    struct stat info {};
    ASSERT_EQ(::stat(user.c_str(), &info), 0);
    // The file holds a passphrase, so only its owner may read or write it: 0600 for the file and
    // 0700 for its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Path("config/vorn-xp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(IniStore, SeesWhatAnotherWriterStored) {
    const std::string user = Path("vorn.conf");
    // The reader is opened before the other store writes, so its later read must pick up the
    // file's new contents rather than a copy taken at open.
    auto reader = OpenSettingsFiles(user, {});
    EXPECT_FALSE(reader->Exists("Server"));
    OpenSettingsFiles(user, {})->WriteText("Server", "1");
    EXPECT_EQ(reader->ReadText("Server"), "1");
}

TEST_F(IniStore, SystemDefaultsFillWhatTheUserLacks) {
    const std::string user = Path("user/vorn.conf");
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/first") && QDir().mkpath(dir_.path() + "/second"));
    // Names in these files are percent-encoded, for example "First%20Run", and must read back as
    // "First Run".
    WriteWhole(Path("first/vorn.conf"), "[General]\nACS=100\nFirst%20Run=1\n");
    WriteWhole(Path("second/vorn.conf"), "[General]\nACS=200\nHash=3\nAlarm%20dir=\n");
    auto store = OpenSettingsFiles(user, {Path("first/vorn.conf"), Path("second/vorn.conf")});

    EXPECT_EQ(store->ReadNumber("ACS"), 100);  // the first system dir wins
    EXPECT_EQ(store->ReadNumber("Hash"), 3);
    EXPECT_EQ(store->ReadText("First Run"), "1");
    EXPECT_EQ(store->ReadText("Alarm dir"), "");  // an empty default is still a value
    EXPECT_EQ(store->ReadText("Tip"), std::nullopt);

    // Writes go only to the user file: the user's value shadows the default, and the system file
    // stays byte for byte as written.
    store->WriteNumber("ACS", 50);
    EXPECT_EQ(store->ReadNumber("ACS"), 50);
    EXPECT_EQ(store->Names(), (std::vector<std::string>{"ACS", "Alarm dir", "First Run", "Hash"}));
    EXPECT_EQ(ReadWholeFile(Path("first/vorn.conf")), "[General]\nACS=100\nFirst%20Run=1\n");

    store->Remove("ACS");
    // Removing the user's value uncovers the first system default again.
    EXPECT_EQ(store->ReadNumber("ACS"), 100);
}

TEST_F(IniStore, FailedWriteIsReportedAndNotRemembered) {
    // A plain file stands where the store needs a folder, so creating the settings file cannot
    // succeed.
    WriteWhole(Path("blocker"), "a file where a folder should be");
    auto store = OpenSettingsFiles(Path("blocker/vorn-xp/vorn.conf"), {});
    EXPECT_THROW(store->WriteText("Server", "1"), SettingsError);
    // After the failed write, the value must not linger in memory either.
    EXPECT_FALSE(store->Exists("Server"));
}

TEST(SettingsPaths, FollowTheXdgVariables) {
    // The guard is handed every variable this test sets or unsets.
    EnvGuard guard{"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"};
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(UserSettingsPath(), "/cfg/vorn-xp/vorn.conf");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(UserSettingsPath(), "/home/u/.config/vorn-xp/vorn.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserSettingsPath(), "/home/u/.config/vorn-xp/vorn.conf");

    ::unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(SystemSettingsPaths(), std::vector<std::string>{"/etc/xdg/vorn-xp/vorn.conf"});
    ::setenv("XDG_CONFIG_DIRS", "/a/:relative::/b", 1);
    EXPECT_EQ(SystemSettingsPaths(),
              (std::vector<std::string>{"/a/vorn-xp/vorn.conf", "/b/vorn-xp/vorn.conf"}));
}

TEST(SettingNumbers, ParseStrictly) {
    // Surrounding spaces and a leading sign are accepted; a bare sign, an exponent, an inner space
    // or anything past the 32-bit range yields no value.
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"30", 30},
        {"-5", -5},
        {"+5", 5},
        {" 12 ", 12},
        {"", {}},
        {"-", {}},
        {"1e3", {}},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"ten", {}},
        {"3 4", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSettingNumber(c.text), c.value) << c.text;
}

TEST(SettingNames, KnownTableSpellsTheStoredNames) {
    // The known-settings table records each name's type and, for numbers, an allowed range; here
    // ACS must lie between 3 and 300.
    const auto acs = FindSetting("ACS");
    ASSERT_TRUE(acs);
    EXPECT_EQ(acs->type, SettingType::Number);
    EXPECT_EQ(acs->minimum, 3);
    EXPECT_EQ(acs->maximum, 300);
    EXPECT_EQ(FindSetting("RegUUE")->type, SettingType::Flag);
    EXPECT_EQ(FindSetting("First Run")->type, SettingType::Text);
    // Passphrases are marked secret in the table.
    EXPECT_TRUE(FindSetting(settings::SignFilePassphrase)->secret);
    EXPECT_FALSE(FindSetting("acs"));  // case matters
}

}  // namespace
}  // namespace vorn::platform
