// Checking a checksum list in the hashing window: the verdicts in colour and in words as the
// check goes, the result on the clipboard as `sha256sum -c` prints it, a list dropped on the
// window or opened from the file list's menu, and a stop in the middle.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/BackgroundTask.h"
#include "gui/ContainerWindowFixture.h"
#include "gui/FakeCommandHost.h"
#include "operations/hashing/ui/ChecksumCheckWindow.h"
#include "operations/hashing/ui/HashingDialog.h"
#include "operations/hashing/ui/InstallHashing.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::WriteBytes;
namespace fs = std::filesystem;

// What `cmd` prints on its standard output, run in folder.
std::string Output(const fs::path& folder, const std::string& cmd) {
    std::string out;
    FILE* pipe = ::popen(("cd '" + folder.string() + "' && " + cmd + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

class ChecksumCheckWindowTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        folder = root / "download";
        WriteBytes(folder / "good.iso", "the good image");
        WriteBytes(folder / "bad.iso", "the bad image");
        WriteBytes(folder / "gone.iso", "the lost image");
        // Written by sha256sum itself, then one file altered and one removed.
        list = folder / "SHA256SUMS";
        WriteBytes(list, Output(folder, "sha256sum good.iso bad.iso gone.iso") + "not a line\n");
        WriteBytes(folder / "bad.iso", "the bad image, altered");
        fs::remove(folder / "gone.iso");
        dialog = std::make_unique<HashingDialog>(*context);
        dialog->show();
        QApplication::clipboard()->clear();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    ChecksumCheckWindow* Window() { return dialog->findChild<ChecksumCheckWindow*>(); }
    QTreeWidget* Results() { return Child<QTreeWidget>(Window(), "resultList"); }
    // The list's rows as "NAME|WORD|#rrggbb".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < Results()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Results()->topLevelItem(i);
            rows.push_back(
                (item->text(0) + "|" + item->text(1) + "|" + item->foreground(1).color().name())
                    .toStdString());
        }
        return rows;
    }
    void Drop(QWidget* on, const fs::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
    }

    fs::path folder, list;
    std::unique_ptr<HashingDialog> dialog;
};

TEST_F(ChecksumCheckWindowTest, ShowsEachVerdictInColourAndWordsAndCopiesWhatSha256sumPrints) {
    dialog->SetListChooser([&] { return QString::fromStdString(list.string()); });
    Child<QPushButton>(dialog.get(), "checkListButton")->click();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"good.iso|совпадает|#007000",
                                                "bad.iso|НЕ СОВПАДАЕТ|#c00000",
                                                "gone.iso|нет файла|#a05000"}));
    EXPECT_EQ(Child<QLabel>(Window(), "summaryLabel")->text(),
              "Совпали: 1, не совпали: 1, не прочитаны: 1. Строк не в формате списка: 1.");
    EXPECT_EQ(Child<QLabel>(Window(), "progressLabel")->text(),
              "Файлов: 3 из 3; мегабайт: 0.0 из 0.0");
    EXPECT_TRUE(ui.Messages().empty());

    // The copy is what `sha256sum -c` prints for the same list, button or Ctrl+C.
    const std::string coreutils = Output(folder, "sha256sum -c SHA256SUMS");
    ASSERT_EQ(coreutils, "good.iso: OK\nbad.iso: FAILED\ngone.iso: FAILED open or read\n");
    Child<QPushButton>(Window(), "copyButton")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), coreutils);
    QApplication::clipboard()->clear();
    QTest::keyClick(Results(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), coreutils);
}

// A file dropped on the window is told apart by its name: a list is checked, any other file
// becomes the file to hash, on the input field as anywhere else.
TEST_F(ChecksumCheckWindowTest, ADroppedListIsCheckedAndAnyOtherFileHashed) {
    auto* field = Child<QLineEdit>(dialog.get(), "inputFileEdit");
    Drop(dialog.get(), folder / "good.iso");
    EXPECT_EQ(field->text().toStdString(), (folder / "good.iso").string());
    EXPECT_EQ(Window(), nullptr);
    Drop(dialog.get(), list);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(field->text().toStdString(), (folder / "good.iso").string());

    Window()->close();
    const fs::path md5 = folder / "good.iso.md5";
    WriteBytes(md5, Output(folder, "md5sum good.iso"));
    Drop(field, md5);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Rows(), std::vector<std::string>{"good.iso|совпадает|#007000"});
    EXPECT_EQ(field->text().toStdString(), (folder / "good.iso").string());
    Drop(field, folder / "bad.iso");
    EXPECT_EQ(field->text().toStdString(), (folder / "bad.iso").string());
}

// Stopped while a file is being read (a pipe that gives its bytes only once the first
// verdict shows): the verdicts so far stay, the rest get none, and the window says so.
TEST_F(ChecksumCheckWindowTest, AStopKeepsTheVerdictsSoFar) {
    const fs::path pipe = folder / "pipe.iso";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // good.iso, then the pipe: its file is read only after the stop was asked.
    WriteBytes(list, Output(folder, "sha256sum good.iso") + std::string(64, '0') + "  pipe.iso\n" +
                         Output(folder, "sha256sum bad.iso"));
    bool fed = false;
    QTimer stop;
    stop.setInterval(5);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (fed || Window() == nullptr || Results()->topLevelItemCount() == 0)
            return;
        platform::BackgroundTask::CancelRunning();
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "bytes", 5), 5);
            ::close(fd);
            fed = true;
        }
    });
    stop.start();
    dialog->CheckList(QString::fromStdString(list.string()));
    stop.stop();
    EXPECT_TRUE(fed);
    EXPECT_EQ(Rows(), std::vector<std::string>{"good.iso|совпадает|#007000"});
    EXPECT_NE(Child<QLabel>(Window(), "summaryLabel")->text().indexOf("Проверка прервана"), -1)
        << Child<QLabel>(Window(), "summaryLabel")->text();
    Child<QPushButton>(Window(), "copyButton")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "good.iso: OK\n");
}

// The file list's "Проверить по списку…" and `vorn-xp --check-sums` run the path command.
TEST_F(ChecksumCheckWindowTest, ThePathCommandChecksTheList) {
    test::FakeCommandHost host;
    InstallHashing(*context, host);
    ASSERT_TRUE(
        host.RunPathCommand(platform::Command::CheckSums, QString::fromStdString(list.string())));
    auto* window = host.window.findChild<ChecksumCheckWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ResultText().toStdString(),
              "good.iso: OK\nbad.iso: FAILED\ngone.iso: FAILED open or read\n");
    window->close();

    // A list that cannot be opened is told, and nothing is shown as checked.
    ASSERT_TRUE(host.RunPathCommand(platform::Command::CheckSums,
                                    QString::fromStdString((folder / "NOSUMS").string())));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("Не удаётся открыть список"), std::string::npos);
    EXPECT_EQ(window->ResultText(), "");
}

}  // namespace
}  // namespace vorn::operations
