// The archiver window: the password switch, the order of its checks, the archive's name, the
// status line, and the password reaching the archive only when switched on.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <cstdio>

#include "gui/ContainerWindowFixture.h"
#include "operations/archiver/ui/ArchiverDialog.h"
#include "operations/archiver/ui/InstallArchiver.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::WriteBytes;
namespace fs = std::filesystem;

// What 7-Zip says of the archive's entries ("-p-": never ask for a password).
std::string SevenZipListing(const fs::path& archive) {
    std::string out;
    // Runs the 7zz command-line listing. The path goes in single quotes so spaces survive the
    // shell, and 2>&1 folds errors into the text so a failed listing shows up in the assertion
    // message.
    FILE* p = ::popen(("7zz l -slt -p- '" + archive.string() + "' 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    // Reads until fread returns 0, at the end of the output or on an error.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// Each test gets a folder with one small file and one file in a subfolder. The dialog's folder and
// archive choosers answer from nextFolder and nextArchive, so a test sets those before clicking a
// browse or compress button.
class ArchiverDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        folder = root / "docs";
        WriteBytes(folder / "a.txt", "first");
        WriteBytes(folder / "sub/b.bin", test::NoiseBytes(300000, 3));
        dialog = std::make_unique<ArchiverDialog>(*context);
        // The choosers capture this, so they read nextFolder and nextArchive at the moment of the
        // click, not at setup.
        dialog->SetChoosers({[this] { return nextFolder; }, [this] { return nextArchive; }});
        folderEdit = Child<QLineEdit>(dialog.get(), "folderEdit");
        passwordEdit = Child<QLineEdit>(dialog.get(), "passwordEdit");
        usePasswordBox = Child<QCheckBox>(dialog.get(), "usePasswordBox");
        status = Child<QLabel>(dialog.get(), "statusLabel");
        pack = Child<QPushButton>(dialog.get(), "compressButton");
        dialog->show();
    }
    void TearDown() override {
        // The dialog, built from *context, is destroyed before the base class's tear-down runs.
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    std::unique_ptr<ArchiverDialog> dialog;
    fs::path folder;
    QString nextFolder, nextArchive;
    QLineEdit *folderEdit = nullptr, *passwordEdit = nullptr;
    QCheckBox* usePasswordBox = nullptr;
    QLabel* status = nullptr;
    QPushButton* pack = nullptr;
};

TEST_F(ArchiverDialogTest, PasswordFieldFollowsItsSwitchAndEveryControlIsNamed) {
    EXPECT_EQ(dialog->objectName(), "ArchiverDialog");
    EXPECT_EQ(dialog->windowTitle(), "Модуль компрессии");
    // The password field starts disabled and masked, and each click on the switch flips whether it
    // is enabled.
    EXPECT_FALSE(passwordEdit->isEnabled());
    EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);
    usePasswordBox->click();
    EXPECT_TRUE(passwordEdit->isEnabled());
    usePasswordBox->click();
    EXPECT_FALSE(passwordEdit->isEnabled());
    test::ExpectAccessibleNames(dialog.get());
    // Walks six tab stops from the folder field and expects exactly this order.
    EXPECT_EQ(test::TabOrder(folderEdit, 6),
              QStringList({"folderEdit", "browseFolderButton", "usePasswordBox", "passwordEdit",
                           "compressButton", "closeButton"}));
}

// Each row sets the folder text and the save dialog's answer, clicks compress once, then checks
// the messages, beeps, status and whether Default.zip exists. The rows share one dialog, so only
// the last row may write Default.zip.
TEST_F(ArchiverDialogTest, ChecksInOrderAndPacksUnderTheNameChosen) {
    struct Case {
        const char* what;
        QString folder;
        QString archive;  // what the save dialog answers; empty: cancelled
        std::vector<std::string> messages;
        size_t beeps;
        QString status;
        bool written;
    };
    const QString chosen = Q(root / "Default.zip");
    // The first two rows show the save dialog is asked before the folder is checked: with it
    // cancelled, even an empty folder gives no message and no beep. A missing path and a plain
    // file give the same message as an empty one, each with one beep, and success also beeps once.
    const std::vector<Case> cases = {
        {"save dialog cancelled", Q(folder), "", {}, 0, "", false},
        {"cancelled before the folder is checked", "", "", {}, 0, "", false},
        {"no folder", "", chosen, {"Папака не выбрана либо не существует!"}, 1, "", false},
        {"missing folder",
         Q(root / "gone"),
         chosen,
         {"Папака не выбрана либо не существует!"},
         1,
         "",
         false},
        {"a file, not a folder",
         Q(folder / "a.txt"),
         chosen,
         {"Папака не выбрана либо не существует!"},
         1,
         "",
         false},
        {"packed", Q(folder), chosen, {}, 1, "Компрессия завершена!", true},
    };
    // ui and the status line are cleared for each row, so each row's messages and beeps are
    // counted from zero.
    for (const Case& c : cases) {
        ui.Clear();
        status->clear();
        folderEdit->setText(c.folder);
        nextArchive = c.archive;
        pack->click();
        EXPECT_EQ(ui.Messages(), c.messages) << c.what;
        EXPECT_EQ(ui.Beeps(), c.beeps) << c.what;
        EXPECT_EQ(status->text(), c.status) << c.what;
        EXPECT_EQ(fs::exists(root / "Default.zip"), c.written) << c.what;
    }
    // The chosen name already ends in .zip, so no second extension is added.
    EXPECT_FALSE(fs::exists(root / "Default.zip.zip"));
    // After the packed row the progress bar is expected to be full.
    EXPECT_EQ(Child<QProgressBar>(dialog.get(), "progressBar")->value(),
              Child<QProgressBar>(dialog.get(), "progressBar")->maximum());
    const std::string listing = SevenZipListing(root / "Default.zip");
    EXPECT_NE(listing.find("Path = sub/b.bin"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Path = a.txt"), std::string::npos) << listing;
}

// Packs the same folder twice: once with the switch on and a password typed, once with the switch
// off.
TEST_F(ArchiverDialogTest, PasswordIsUsedOnlyWhileSwitchedOn) {
    folderEdit->setText(Q(folder));
    usePasswordBox->click();
    QTest::keyClicks(passwordEdit, "s3cret");
    // Given without an extension, the archive is expected to land at locked.zip.
    nextArchive = Q(root / "locked");
    pack->click();
    // "Encrypted = +" in the listing marks at least one encrypted entry.
    EXPECT_NE(SevenZipListing(root / "locked.zip").find("Encrypted = +"), std::string::npos);

    usePasswordBox->click();  // the typed password stays in the field but is not used
    EXPECT_EQ(passwordEdit->text(), "s3cret");
    nextArchive = Q(root / "open");
    pack->click();
    const std::string open = SevenZipListing(root / "open.zip");
    // No entry may be marked encrypted, even though the field still holds the password.
    EXPECT_EQ(open.find("Encrypted = +"), std::string::npos) << open;
    EXPECT_NE(open.find("Path = a.txt"), std::string::npos) << open;
}

// The name asked about is the name written, and an existing archive is replaced only after
// "Да" for that very file.
TEST_F(ArchiverDialogTest, AnExistingArchiveIsReplacedOnlyAfterAQuestionForIt) {
    // big.zip.zip is planted to show that choosing big.zip neither asks about nor writes
    // big.zip.zip. backup.zip holds plain text, so an untouched file can be told apart from a
    // rewritten archive.
    folderEdit->setText(Q(folder));
    WriteBytes(root / "big.zip.zip", "older archive");
    WriteBytes(root / "backup.zip", "last week");
    struct Case {
        const char* what;
        QString chosen;
        bool answer;
        std::vector<std::string> questions;
        fs::path written;  // empty: nothing
    };
    const std::string backup =
        "Файл «" + (root / "backup.zip").string() + "» уже существует. Заменить его?";
    const std::vector<Case> cases = {
        {"a new name ending in .zip", Q(root / "big.zip"), false, {}, root / "big.zip"},
        {"an existing archive, Нет", Q(root / "backup.zip"), false, {backup}, {}},
        {"an existing archive, Да", Q(root / "backup.zip"), true, {backup}, root / "backup.zip"},
    };
    for (const Case& c : cases) {
        ui.Clear();
        // The answer is queued before the click, so a question raised during the click can take
        // it.
        ui.QueueAnswer(c.answer);
        status->clear();
        nextArchive = c.chosen;
        pack->click();
        EXPECT_EQ(ui.Questions(), c.questions) << c.what;
        EXPECT_EQ(status->text(), c.written.empty() ? "" : "Компрессия завершена!") << c.what;
        if (c.written.empty()) {
            // After the "Нет" answer, backup.zip must still hold its plain text.
            EXPECT_EQ(test::ReadWholeFile(root / "backup.zip"), "last week") << c.what;
        } else {
            EXPECT_NE(SevenZipListing(c.written).find("Path = a.txt"), std::string::npos) << c.what;
        }
    }
    // This file stays untouched throughout, because the name asked about and written is the one
    // chosen, never with .zip added twice.
    EXPECT_EQ(test::ReadWholeFile(root / "big.zip.zip"), "older archive");
    EXPECT_FALSE(fs::exists(root / "backup.zip.zip"));
}

// The status left by a finished run must be cleared before the next run reaches its save dialog.
TEST_F(ArchiverDialogTest, TheLastOutcomeGoesAsTheNextRunStarts) {
    folderEdit->setText(Q(folder));
    nextArchive = Q(root / "first.zip");
    pack->click();
    ASSERT_EQ(status->text(), "Компрессия завершена!");
    QString duringNext = "not asked";
    // Only the archive chooser is replaced. It records the status line at the moment the second
    // run asks for a name.
    dialog->SetChoosers({{}, [this, &duringNext] {
                             duringNext = status->text();
                             return Q(root / "second.zip");
                         }});
    pack->click();
    // Empty means the earlier status was wiped before the chooser ran; "not asked" would mean the
    // chooser never ran at all.
    EXPECT_EQ(duringNext, "");
    EXPECT_EQ(status->text(), "Компрессия завершена!");
}

TEST_F(ArchiverDialogTest, FailureShowsTheErrorStatusAndLeavesNoArchive) {
    folderEdit->setText(Q(folder));
    // A directory at target.zip makes the write fail: the chosen name target gets .zip added and
    // lands on that directory.
    fs::create_directories(root / "target.zip");  // a folder stands where the archive would go
    nextArchive = Q(root / "target");
    pack->click();
    // startsWith allows detail after the fixed prefix.
    EXPECT_TRUE(status->text().startsWith("Ошибка сжатия! /Err ZIP/")) << status->text();
    EXPECT_EQ(ui.Beeps(), 1u);
    // The failed run must leave the directory in the way where it is.
    EXPECT_TRUE(fs::is_directory(root / "target.zip"));
}

// An empty answer from the chooser clears the field rather than keeping the last folder.
TEST_F(ArchiverDialogTest, BrowseFillsTheFolderAndCancelEmptiesIt) {
    nextFolder = "/some/folder";
    Child<QPushButton>(dialog.get(), "browseFolderButton")->click();
    EXPECT_EQ(folderEdit->text(), "/some/folder");
    nextFolder.clear();
    Child<QPushButton>(dialog.get(), "browseFolderButton")->click();
    EXPECT_EQ(folderEdit->text(), "");
}

// Uses the container fixture alone; the dialog comes from InstallArchiver.
class ArchiverCommandTest : public test::ContainerWindowTest {};

TEST_F(ArchiverCommandTest, AFolderOpensTheArchiverFilledIn) {
    test::FakeCommandHost host;
    InstallArchiver(*context, host);
    // Exactly one Compress command is registered on the host.
    ASSERT_EQ(host.commands.count(platform::Command::Compress), 1u);
    QString shown;
    // The callback captures the folder field while the modal dialog is up, before RunPathCommand
    // returns.
    test::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "ArchiverDialog");
        shown = Child<QLineEdit>(modal, "folderEdit")->text();
    });
    // The path form of the command must fill the folder field with the given path.
    ASSERT_TRUE(host.RunPathCommand(platform::Command::Compress, "/home/me/docs"));
    EXPECT_EQ(shown, "/home/me/docs");
}

}  // namespace
}  // namespace vorn::operations
