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
    FILE* p = ::popen(("7zz l -slt -p- '" + archive.string() + "' 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

class ArchiverDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        folder = root / "docs";
        WriteBytes(folder / "a.txt", "first");
        WriteBytes(folder / "sub/b.bin", test::NoiseBytes(300000, 3));
        dialog = std::make_unique<ArchiverDialog>(*context);
        dialog->SetChoosers({[this] { return nextFolder; }, [this] { return nextArchive; }});
        e1 = Child<QLineEdit>(dialog.get(), "e1");
        e2 = Child<QLineEdit>(dialog.get(), "e2");
        cb1 = Child<QCheckBox>(dialog.get(), "cb1");
        status = Child<QLabel>(dialog.get(), "Label2");
        pack = Child<QPushButton>(dialog.get(), "Button2");
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    std::unique_ptr<ArchiverDialog> dialog;
    fs::path folder;
    QString nextFolder, nextArchive;
    QLineEdit *e1 = nullptr, *e2 = nullptr;
    QCheckBox* cb1 = nullptr;
    QLabel* status = nullptr;
    QPushButton* pack = nullptr;
};

TEST_F(ArchiverDialogTest, PasswordFieldFollowsItsSwitchAndEveryControlIsNamed) {
    EXPECT_EQ(dialog->objectName(), "TForm13");
    EXPECT_EQ(dialog->windowTitle(), "Модуль компрессии");
    EXPECT_FALSE(e2->isEnabled());
    EXPECT_EQ(e2->echoMode(), QLineEdit::Password);
    cb1->click();
    EXPECT_TRUE(e2->isEnabled());
    cb1->click();
    EXPECT_FALSE(e2->isEnabled());
    test::ExpectAccessibleNames(dialog.get());
    EXPECT_EQ(test::TabOrder(e1, 6), QStringList({"e1", "b1", "cb1", "e2", "Button2", "Button1"}));
}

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
    for (const Case& c : cases) {
        ui.Clear();
        status->clear();
        e1->setText(c.folder);
        nextArchive = c.archive;
        pack->click();
        EXPECT_EQ(ui.Messages(), c.messages) << c.what;
        EXPECT_EQ(ui.Beeps(), c.beeps) << c.what;
        EXPECT_EQ(status->text(), c.status) << c.what;
        EXPECT_EQ(fs::exists(root / "Default.zip"), c.written) << c.what;
    }
    EXPECT_FALSE(fs::exists(root / "Default.zip.zip"));
    EXPECT_EQ(Child<QProgressBar>(dialog.get(), "meter1")->value(),
              Child<QProgressBar>(dialog.get(), "meter1")->maximum());
    const std::string listing = SevenZipListing(root / "Default.zip");
    EXPECT_NE(listing.find("Path = sub/b.bin"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Path = a.txt"), std::string::npos) << listing;
}

TEST_F(ArchiverDialogTest, PasswordIsUsedOnlyWhileSwitchedOn) {
    e1->setText(Q(folder));
    cb1->click();
    QTest::keyClicks(e2, "s3cret");
    nextArchive = Q(root / "locked");
    pack->click();
    EXPECT_NE(SevenZipListing(root / "locked.zip").find("Encrypted = +"), std::string::npos);

    cb1->click();  // the typed password stays in the field but is not used
    EXPECT_EQ(e2->text(), "s3cret");
    nextArchive = Q(root / "open");
    pack->click();
    const std::string open = SevenZipListing(root / "open.zip");
    EXPECT_EQ(open.find("Encrypted = +"), std::string::npos) << open;
    EXPECT_NE(open.find("Path = a.txt"), std::string::npos) << open;
}

// The name asked about is the name written, and an existing archive is replaced only after
// "Да" for that very file.
TEST_F(ArchiverDialogTest, AnExistingArchiveIsReplacedOnlyAfterAQuestionForIt) {
    e1->setText(Q(folder));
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
        ui.QueueAnswer(c.answer);
        status->clear();
        nextArchive = c.chosen;
        pack->click();
        EXPECT_EQ(ui.Questions(), c.questions) << c.what;
        EXPECT_EQ(status->text(), c.written.empty() ? "" : "Компрессия завершена!") << c.what;
        if (c.written.empty()) {
            EXPECT_EQ(test::ReadBytes(root / "backup.zip"), "last week") << c.what;
        } else {
            EXPECT_NE(SevenZipListing(c.written).find("Path = a.txt"), std::string::npos) << c.what;
        }
    }
    EXPECT_EQ(test::ReadBytes(root / "big.zip.zip"), "older archive");
    EXPECT_FALSE(fs::exists(root / "backup.zip.zip"));
}

TEST_F(ArchiverDialogTest, TheLastOutcomeGoesAsTheNextRunStarts) {
    e1->setText(Q(folder));
    nextArchive = Q(root / "first.zip");
    pack->click();
    ASSERT_EQ(status->text(), "Компрессия завершена!");
    QString duringNext = "not asked";
    dialog->SetChoosers({{}, [this, &duringNext] {
                             duringNext = status->text();
                             return Q(root / "second.zip");
                         }});
    pack->click();
    EXPECT_EQ(duringNext, "");
    EXPECT_EQ(status->text(), "Компрессия завершена!");
}

TEST_F(ArchiverDialogTest, FailureShowsTheErrorStatusAndLeavesNoArchive) {
    e1->setText(Q(folder));
    fs::create_directories(root / "target.zip");  // a folder stands where the archive would go
    nextArchive = Q(root / "target");
    pack->click();
    EXPECT_TRUE(status->text().startsWith("Ошибка сжатия! /Err ZIP/")) << status->text();
    EXPECT_EQ(ui.Beeps(), 1u);
    EXPECT_TRUE(fs::is_directory(root / "target.zip"));
}

TEST_F(ArchiverDialogTest, BrowseFillsTheFolderAndCancelEmptiesIt) {
    nextFolder = "/some/folder";
    Child<QPushButton>(dialog.get(), "b1")->click();
    EXPECT_EQ(e1->text(), "/some/folder");
    nextFolder.clear();
    Child<QPushButton>(dialog.get(), "b1")->click();
    EXPECT_EQ(e1->text(), "");
}

class ArchiverCommandTest : public test::ContainerWindowTest {};

TEST_F(ArchiverCommandTest, AFolderOpensTheArchiverFilledIn) {
    test::FakeCommandHost host;
    InstallArchiver(*context, host);
    ASSERT_EQ(host.commands.count(platform::Command::Compress), 1u);
    QString shown;
    test::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "TForm13");
        shown = Child<QLineEdit>(modal, "e1")->text();
    });
    ASSERT_TRUE(host.RunPathCommand(platform::Command::Compress, "/home/me/docs"));
    EXPECT_EQ(shown, "/home/me/docs");
}

}  // namespace
}  // namespace vorn::operations
