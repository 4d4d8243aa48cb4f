// The alarm removes the whole folder, hidden and read-only parts too, and fills in any case.
#include <gtest/gtest.h>

#include <cstdlib>

#include "operations/alarm/AlarmAction.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

TEST(AlarmActionTest, RemovesTheFolderWithHiddenAndReadOnlyPartsThenFills) {
    char tmpl[] = "/tmp/vorn-alarm-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const fs::path alarm = dir / "secrets";
    testsupport::WriteWholeFile(alarm / ".hidden", "a");
    testsupport::WriteWholeFile(alarm / "sub" / "deep" / "readonly.txt", "b");
    fs::permissions(alarm / "sub" / "deep" / "readonly.txt", fs::perms::owner_read);
    fs::create_symlink(dir / "outside", alarm / "link");
    testsupport::WriteWholeFile(dir / "outside", "must stay");

    platform::MemorySettingsStore settings;
    platform::RecordingUserInterface ui;
    service::VornCryptoAPI api(settings, ui);
    EXPECT_TRUE(RunAlarm(api, alarm));
    EXPECT_FALSE(fs::exists(alarm));
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "outside"), "must stay");

    // Gone already, or none set: nothing to remove, and the fill still runs.
    EXPECT_TRUE(RunAlarm(api, alarm));
    EXPECT_TRUE(RunAlarm(api, fs::path()));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::operations
