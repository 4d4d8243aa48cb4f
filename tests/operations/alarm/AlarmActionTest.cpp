// The alarm removes the whole folder, hidden and read-only parts too, and fills in any case.
#include <gtest/gtest.h>

#include <cstdlib>

#include "operations/alarm/AlarmAction.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

TEST(AlarmActionTest, RemovesTheFolderWithHiddenAndReadOnlyPartsThenFills) {
    const testsupport::TempDir temp("vorn-alarm");
    const fs::path dir = temp.path();
    const fs::path alarm = dir / "secrets";
    testsupport::WriteWholeFile(alarm / ".hidden", "a");
    testsupport::WriteWholeFile(alarm / "sub" / "deep" / "readonly.txt", "b");
    fs::permissions(alarm / "sub" / "deep" / "readonly.txt", fs::perms::owner_read);
    fs::create_symlink(dir / "outside", alarm / "link");
    testsupport::WriteWholeFile(dir / "outside", "must stay");

    // The fill goes to a scratch folder of this test's own: the shared data folder would let
    // a test running beside it (the fill file has one name) truncate or remove this one's.
    platform::MemorySettingsStore settings;
    fs::create_directories(dir / "scratch");
    settings.WriteText(platform::settings::InstallDir, (dir / "scratch").string());
    platform::RecordingUserInterface ui;
    service::VornCryptoAPI api(settings, ui);
    EXPECT_TRUE(RunAlarm(api, alarm).ok);
    EXPECT_FALSE(fs::exists(alarm));
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "outside"), "must stay");

    // Gone already, or none set: nothing to remove, and the fill still runs.
    EXPECT_TRUE(RunAlarm(api, alarm).ok);
    EXPECT_EQ(RunAlarm(api, alarm).folderRefusal, service::FolderRefusal::Missing);
    EXPECT_TRUE(RunAlarm(api, fs::path()).ok);
}

// A stored folder may predate the rule: the alarm checks it again and leaves a refused one
// (and whatever a relative name would meet in the folder it was started from) alone.
TEST(AlarmActionTest, AStoredFolderTheRuleRefusesStaysAndTheFailureIsReported) {
    const testsupport::TempDir temp("vorn-alarm");
    const fs::path dir = temp.path();
    testsupport::WriteWholeFile(dir / "alarmrel" / "keep", "k");
    fs::create_directories(dir / "real");
    testsupport::WriteWholeFile(dir / "real" / "keep", "k");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const fs::path started = fs::current_path();
    fs::current_path(dir);

    // The fill goes to a scratch folder of this test's own: the shared data folder would let
    // a test running beside it (the fill file has one name) truncate or remove this one's.
    platform::MemorySettingsStore settings;
    fs::create_directories(dir / "scratch");
    settings.WriteText(platform::settings::InstallDir, (dir / "scratch").string());
    platform::RecordingUserInterface ui;
    service::VornCryptoAPI api(settings, ui);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const struct {
        fs::path folder;
        service::FolderRefusal refusal;
    } cases[] = {
        {"/", service::FolderRefusal::Root},
        {home, service::FolderRefusal::HomeOrAbove},
        {"alarmrel", service::FolderRefusal::NotAbsolute},
        {dir / "link", service::FolderRefusal::Link},
    };
    for (const auto& c : cases) {
        const AlarmResult result = RunAlarm(api, c.folder);
        EXPECT_FALSE(result.ok) << c.folder;
        EXPECT_EQ(result.folderRefusal, c.refusal) << c.folder;
    }
    fs::current_path(started);
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "alarmrel" / "keep"), "k");
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "real" / "keep"), "k");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::exists(home));
}

}  // namespace
}  // namespace vorn::operations
