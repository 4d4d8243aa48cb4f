// The disk cleaning window: the volume box, the question, the run to the end, the stop, a
// volume that refuses, and no fill file left on any path.
#include <sys/mount.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "gui/ToolWindowFixture.h"
#include "operations/diskcleaning/ui/DiskCleanDialog.h"

namespace vorn::test {
namespace {

class DiskCleanDialogTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        disk = root / "disk";
        fs::create_directories(disk);
    }
    void TearDown() override {
        if (mounted)
            ::umount(disk.c_str());
        ToolWindowTest::TearDown();
    }
    // A small volume of known size; only root may mount one.
    bool MountSmallDisk(const char* size) {
        if (::geteuid() != 0)
            return false;
        mounted =
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
        return mounted;
    }
    void Open(std::vector<platform::Volume> volumes) {
        dialog = std::make_unique<tools::DiskCleanDialog>(
            *context, [this](const QString& text) { information.push_back(text); });
        dialog->SetVolumeSource([volumes] { return volumes; });
        dialog->show();
    }
    platform::Volume Disk(bool readOnly = false) {
        return {disk.string(), "tmpfs", "tmpfs", platform::VolumeKind::Memory, readOnly};
    }
    void Press(const char* name) { Child<QPushButton>(dialog.get(), name)->click(); }
    QString FreeShown() { return Child<QLabel>(dialog.get(), "freeLabel")->text(); }

    fs::path disk;
    bool mounted = false;
    std::unique_ptr<tools::DiskCleanDialog> dialog;
    std::vector<QString> information;
};

TEST_F(DiskCleanDialogTest, ListsTheVolumesAndTheFreeMegabytesOfTheChosenOne) {
    if (!MountSmallDisk("3m"))
        GTEST_SKIP() << "cannot mount a small file system here";
    Open({{"/", "/dev/root", "ext4", platform::VolumeKind::Fixed, false}, Disk()});
    auto* box = Child<QComboBox>(dialog.get(), "volumeBox");
    ASSERT_EQ(box->count(), 2);
    EXPECT_TRUE(box->itemText(1).startsWith(QString::fromStdString(disk.string())));
    box->setCurrentIndex(1);
    EXPECT_EQ(FreeShown(), "3");
}

TEST_F(DiskCleanDialogTest, NoToTheQuestionDoesNothing) {
    Open({Disk()});
    ui.QueueAnswer(false);
    Press("startButton");
    EXPECT_EQ(ui.Questions().size(), 1u);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(fs::is_empty(disk));
}

// The question names what the fill cannot reach on the chosen volume, and that free space is
// only this file system's; a volume with nothing to say gets the plain question.
TEST_F(DiskCleanDialogTest, TheQuestionNotesWhereTheFillCannotReach) {
    Open({Disk()});
    std::vector<fs::path> asked;
    dialog->SetReachProbe([&](const fs::path& path) {
        asked.push_back(path);
        return std::vector<operations::ReachFinding>{
            {operations::ReachKind::Flash, "nvme0n1", true}};
    });
    ui.QueueAnswer(false);
    Press("startButton");
    ASSERT_EQ(ui.Questions().size(), 1u);
    const std::string question = ui.Questions()[0];
    EXPECT_TRUE(question.starts_with("Процесс очистки диска")) << question;
    EXPECT_NE(question.find("Диск nvme0n1 твердотельный"), std::string::npos) << question;
    EXPECT_NE(question.find("касается только этой файловой системы"), std::string::npos)
        << question;
    EXPECT_EQ(asked, std::vector<fs::path>{disk});

    dialog->SetReachProbe([](const fs::path&) { return std::vector<operations::ReachFinding>{}; });
    ui.QueueAnswer(false);
    Press("startButton");
    ASSERT_EQ(ui.Questions().size(), 2u);
    EXPECT_EQ(ui.Questions()[1].find("файловой системы"), std::string::npos) << ui.Questions()[1];
}

TEST_F(DiskCleanDialogTest, RunsToTheEndReportsEachMegabyteAndLeavesNothing) {
    if (!MountSmallDisk("3m"))
        GTEST_SKIP() << "cannot mount a small file system here";
    Open({Disk()});
    ui.QueueAnswer(true);
    Press("startButton");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Очистка диска завершена."});
    ASSERT_FALSE(information.empty());
    EXPECT_EQ(information.back(), "Очищено: 3 мегобайт.");
    EXPECT_EQ(Child<QProgressBar>(dialog.get(), "progressBar")->value(), 0);
    EXPECT_TRUE(fs::is_empty(disk));
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "startButton")->isEnabled());
}

TEST_F(DiskCleanDialogTest, StopEndsTheRunWithItsMessageAndLeavesNothing) {
    // Large enough that the fill is still running when the stop comes, even on an idle
    // machine where memory takes a gigabyte a second; the stop keeps it from being used.
    if (!MountSmallDisk("4g"))
        GTEST_SKIP() << "cannot mount a small file system here";
    Open({Disk()});
    ui.QueueAnswer(true);
    // The wait window's stop button, as soon as the first megabytes are down.
    auto* timer = new QTimer(dialog.get());
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        auto* stop = wait.findChild<QPushButton*>("cancelButton");
        if (wait.isVisible() && stop && stop->isVisible() && !information.empty()) {
            stop->click();
            timer->stop();
        }
    });
    timer->start();
    Press("startButton");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Процесс очистки прерван пользователем."});
    EXPECT_TRUE(fs::is_empty(disk));
}

TEST_F(DiskCleanDialogTest, AReadOnlyOrFullVolumeGivesTheErrorMessage) {
    const std::string failed =
        "Ошибка в системе очистки! Возможно диск переполнен или защищен от записи!";
    Open({Disk(true)});
    ui.QueueAnswer(true);
    Press("startButton");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{failed});
    EXPECT_TRUE(fs::is_empty(disk));
}

TEST_F(DiskCleanDialogTest, EveryControlHasANameAndEscCloses) {
    Open({Disk()});
    ExpectAccessibleNames(dialog.get());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace vorn::test
