// Destroying files and folders: the question first, the report after, the folders the rule
// refuses, a path handed to the program, and the file lists stepping out of a folder.
#include <gtest/gtest.h>

#include "gui/ContainerWindowFixture.h"
#include "operations/shredding/ui/InstallShredding.h"
#include "operations/shredding/ui/Shredder.h"
#include "support/LoopMount.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

using platform::Command;

// Fixture that installs the shredding command on a fake host and runs it on paths in a temporary
// folder, with answers taken from a recording interface.
class ShredderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = root / "files";
        fs::create_directories(root / "scratch");
        fs::create_directories(folder);
        store.WriteText(platform::settings::InstallDir, (root / "scratch").string());
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
        // Registers the Shred command with the host and returns the shredder, kept so tests can
        // replace its probes.
        shredder = &operations::InstallShredding(*context, host);
        // The questions' texts here do not depend on the disk the test folder is on (a
        // tmpfs /tmp would add its note); the notes have tests of their own below.
        shredder->SetReachProbe(
            [](const fs::path&) { return std::vector<operations::ReachFinding>{}; });
    }
    bool ShredPath(const fs::path& path) {
        return host.RunPathCommand(Command::Shred, platform::FromPath(path));
    }

    testsupport::TempDir temp{"vorn-shredding"};
    // Initialised from temp, which is declared just before it and so is constructed first;
    // declared above temp it would read an unbuilt member.
    const fs::path root = temp.path();
    fs::path folder;
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    std::unique_ptr<service::VornCryptoAPI> api;
    platform::WaitWindow wait;
    FakeOptions options;
    std::unique_ptr<platform::DialogContext> context;
    FakeCommandHost host;
    operations::Shredder* shredder = nullptr;
};

TEST_F(ShredderTest, ShredAsksThenDestroysAndReports) {
    WriteBytes(folder / "old.doc", "old");
    // With no path given, the command takes the host's selected file.
    host.selected = platform::FromPath(folder / "old.doc");
    ui.QueueAnswer(true);
    // Exactly one Shred command is registered.
    ASSERT_EQ(host.commands.count(Command::Shred), 1u);
    host.commands[Command::Shred]();
    EXPECT_FALSE(fs::exists(folder / "old.doc"));
    EXPECT_EQ(ui.Questions(),
              std::vector<std::string>{"Уничтожить файл: " + (folder / "old.doc").string() + " ?"});
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Файл уничтожен."});
    EXPECT_EQ(host.information,
              "Файл " + QString::fromStdString((folder / "old.doc").string()) + " уничтожен.");
    // The host's listing is refreshed once after the file goes.
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(ShredderTest, DestroyingAFolderStepsOutOfItFirst) {
    WriteBytes(folder / "inner" / ".hidden", "x");
    WriteBytes(folder / "inner" / "deep" / "file", "x");
    QStringList steppedTo;
    bool stillThere = false;
    // Records each parent the shredder steps out to, and whether the folder was still on disk at
    // that moment.
    shredder->SetStepOut([&](const QString& parent) {
        steppedTo << parent;
        stillThere = fs::exists(folder / "inner");
    });
    ui.QueueAnswer(true);
    ASSERT_TRUE(ShredPath(folder / "inner"));
    EXPECT_FALSE(fs::exists(folder / "inner"));
    EXPECT_TRUE(fs::exists(folder));
    // One step out, to the parent folder, taken while the folder still existed, so it comes before
    // the deletion.
    ASSERT_EQ(steppedTo.size(), 1);
    EXPECT_EQ(platform::ToPath(steppedTo[0]), folder);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(host.information, "Работа DCSystem завершена.");
    // Finishing a folder ends with a single beep.
    EXPECT_EQ(ui.Beeps(), 1u);
}

// "/", the home folder, a folder that holds it and a link are refused before any question.
TEST_F(ShredderTest, FoldersTheRuleRefusesAreNotEvenAskedAbout) {
    const fs::path home = root / "home" / "me";
    fs::create_directories(home / "documents");
    fs::create_directories(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "alias");
    // The old value is copied into a string at once, because setenv may replace the storage that
    // getenv pointed to.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    // Covers the root, the home folder itself, a folder above home, and a symbolic link to a real
    // folder.
    for (const fs::path& refused : {fs::path("/"), home, root / "home", folder / "alias"}) {
        ShredPath(refused);
        // Questions pile up across the loop, so this stays empty only if none of the four is asked
        // about.
        EXPECT_TRUE(ui.Questions().empty()) << refused;
        // symlink_status checks the link itself, not the folder it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(refused))) << refused;
    }
    // The loop uses only EXPECT, so a failed check still reaches this restore of HOME.
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    // Each refusal gives one message and one beep: four of each.
    EXPECT_EQ(ui.Messages().size(), 4u);
    EXPECT_EQ(ui.Beeps(), 4u);
    EXPECT_TRUE(fs::exists(home / "documents"));
    EXPECT_TRUE(fs::exists(folder / "real"));
}

TEST_F(ShredderTest, AHandedOverPathIsDestroyedOnlyAfterItsOwnQuestion) {
    // vorn-xp --shred: a file gets the shred command's question, a folder the folder's.
    WriteBytes(folder / "keep.doc", "keep");
    WriteBytes(folder / "gone.doc", "gone");
    WriteBytes(folder / "dir" / "file", "x");
    // Answers are used in the order queued, one per question: no for keep.doc, then yes for
    // gone.doc and yes for dir.
    ui.QueueAnswer(false);
    ShredPath(folder / "keep.doc");
    ui.QueueAnswer(true);
    ShredPath(folder / "gone.doc");
    ui.QueueAnswer(true);
    ShredPath(folder / "dir");
    EXPECT_TRUE(fs::exists(folder / "keep.doc"));
    EXPECT_FALSE(fs::exists(folder / "gone.doc"));
    EXPECT_FALSE(fs::exists(folder / "dir"));
    // A file gets the file question ending in " ?"; a folder gets the longer folder question with
    // no question mark.
    EXPECT_EQ(ui.Questions(),
              (std::vector<std::string>{
                  "Уничтожить файл: " + (folder / "keep.doc").string() + " ?",
                  "Уничтожить файл: " + (folder / "gone.doc").string() + " ?",
                  "Вы действительно хотите уничтожить каталог: " + (folder / "dir").string()}));
}

// On a loop-mounted btrfs the question says the overwrite cannot reach the old blocks and
// what to do instead; the user may still go on, and the file goes.
TEST_F(ShredderTest, TheQuestionNotesACopyOnWriteFileSystemAndStillLetsTheUserGoOn) {
    testsupport::LoopMount btrfs("btrfs");
    // Needs a loop mount, which may be unavailable; the test is then skipped with the reason.
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.why();
    // Uses the real probe, so the note comes from the mounted file system.
    shredder->SetReachProbe(
        [](const fs::path& path) { return operations::OverwriteReachOf(path); });
    const fs::path file = btrfs.mountPoint() / "old.doc";
    WriteBytes(file, "old");
    fs::create_directories(btrfs.mountPoint() / "dir");
    // Yes for the file, then no for the folder, which therefore remains.
    ui.QueueAnswer(true);
    ui.QueueAnswer(false);
    ASSERT_TRUE(ShredPath(file));
    ASSERT_TRUE(ShredPath(btrfs.mountPoint() / "dir"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(btrfs.mountPoint() / "dir"));
    ASSERT_EQ(ui.Questions().size(), 2u);
    const std::string question = ui.Questions()[0];
    // The plain question comes first, and the note follows after a blank line.
    EXPECT_TRUE(question.starts_with("Уничтожить файл: " + file.string() + " ?\n\n")) << question;
    EXPECT_NE(question.find("Файловая система btrfs пишет изменения в новые блоки (copy-on-write)"),
              std::string::npos)
        << question;
    EXPECT_NE(question.find("шифруйте весь диск"), std::string::npos) << question;
    // The folder question carries the note too.
    EXPECT_NE(ui.Questions()[1].find("copy-on-write"), std::string::npos) << ui.Questions()[1];
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Файл уничтожен."});
}

// ext4 on what /sys calls a rotating disk: the question is the plain one.
TEST_F(ShredderTest, TheQuestionIsPlainOnExt4OnARotatingDisk) {
    testsupport::LoopMount ext4("ext4");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    // A fake /proc and /sys tree: the real mount table copied in, and the loop device marked as
    // rotating with 1.
    testsupport::TempDir facts{"vorn-fakesys"};
    fs::create_directories(facts / "proc/self");
    testsupport::CopyMountInfo(facts / "proc/self/mountinfo");
    WriteBytes(facts / "sys/dev/block" / ext4.DeviceNumber() / "queue/rotational", "1\n");
    const fs::path root = facts.path();
    shredder->SetReachProbe(
        [root](const fs::path& path) { return operations::OverwriteReachOf(path, {root}); });
    const fs::path file = ext4.mountPoint() / "old.doc";
    WriteBytes(file, "old");
    ui.QueueAnswer(true);
    ASSERT_TRUE(ShredPath(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Уничтожить файл: " + file.string() + " ?"});
}

}  // namespace
}  // namespace vorn::test
