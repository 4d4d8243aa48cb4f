// The decryption window: its controls, every outcome in the order it is checked with its
// message and focus, the statistics, armour, refused entries, and stopping.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/container/ContainerFixture.h"
#include "operations/decryption/ui/DecryptDialog.h"
#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/encryption/Encryption.h"
#include "service/UuCodec.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadWholeFile;
using test::Snapshot;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// Looks up every control by object name once, so each test reaches them through c.
struct DecryptControls {
    explicit DecryptControls(QWidget* d)
        : sourceEdit(Child<QLineEdit>(d, "sourceEdit")),
          keyEdit(Child<QLineEdit>(d, "keyEdit")),
          targetFolderEdit(Child<QLineEdit>(d, "targetFolderEdit")),
          passwordEdit(Child<QLineEdit>(d, "passwordEdit")),
          deleteSourceBox(Child<QCheckBox>(d, "deleteSourceBox")),
          wipeFreeSpaceBox(Child<QCheckBox>(d, "wipeFreeSpaceBox")),
          startTimeValue(Child<QLabel>(d, "startTimeValue")),
          finishTimeValue(Child<QLabel>(d, "finishTimeValue")),
          sizeValue(Child<QLabel>(d, "sizeValue")),
          statusPanel(Child<QLabel>(d, "statusPanel")),
          browseSourceButton(Child<QPushButton>(d, "browseSourceButton")),
          browseKeyButton(Child<QPushButton>(d, "browseKeyButton")),
          browseTargetFolderButton(Child<QPushButton>(d, "browseTargetFolderButton")),
          startButton(Child<QPushButton>(d, "startButton")),
          closeButton(Child<QPushButton>(d, "closeButton")) {}
    QLineEdit *sourceEdit, *keyEdit, *targetFolderEdit, *passwordEdit;
    QCheckBox *deleteSourceBox, *wipeFreeSpaceBox;
    QLabel *startTimeValue, *finishTimeValue, *sizeValue, *statusPanel;
    QPushButton *browseSourceButton, *browseKeyButton, *browseTargetFolderButton, *startButton,
        *closeButton;
};

// SetUp encrypts a two-file folder into box.enc with the fixture's key and asserts that Encrypt
// succeeded, so every test starts from a known good container. out is only a path here, and the
// tests expect it to stay empty unless a run succeeds.
class DecryptDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        source = root / "src";
        WriteBytes(source / "first.txt", "first, small");
        WriteBytes(source / "sub/second.bin", test::NoiseBytes(200000, 21));
        container = root / "box.enc";
        EncryptRequest r;
        r.source = source;
        r.keyFile = key;
        r.target = container;
        ASSERT_EQ(Encrypt(*api, r).outcome, EncryptOutcome::Done);
        out = root / "out";
        dialog = std::make_unique<DecryptDialog>(*context);
        // Only the folder chooser is set. It records the title it was asked with and answers with
        // nextFolder, so an empty nextFolder empties the folder field.
        dialog->SetChoosers({{}, [this](const QString& title) {
                                 folderTitle = title;
                                 return nextFolder;
                             }});
        // The controls are looked up once the dialog exists and before it is shown.
        c = std::make_unique<DecryptControls>(dialog.get());
        dialog->show();
    }
    void TearDown() override {
        // The dialog, built from *context, is destroyed before the base class's tear-down runs.
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    // Writes a changed copy of the good container under root, so a case can feed damaged bytes
    // without touching box.enc.
    fs::path Altered(const std::string& name, const std::function<void(std::string&)>& change) {
        std::string bytes = ReadWholeFile(container);
        change(bytes);
        const fs::path p = root / name;
        WriteBytes(p, bytes);
        return p;
    }

    // Fills the fields (the folder through its browse button, as the field is read-only).
    void Fill(const fs::path& from, const fs::path& keyFile, const fs::path& folder,
              const std::string& typed) {
        // An empty path becomes an empty field, so a case can leave any field blank.
        c->sourceEdit->setText(from.empty() ? QString() : Q(from));
        c->keyEdit->setText(keyFile.empty() ? QString() : Q(keyFile));
        nextFolder = folder.empty() ? QString() : Q(folder);
        // Clicking browse runs the folder chooser, so an empty folder path leaves the read-only
        // field empty.
        c->browseTargetFolderButton->click();
        c->passwordEdit->setText(QString::fromStdString(typed));
    }

    fs::path source, container, out;
    QString folderTitle, nextFolder;
    std::unique_ptr<DecryptDialog> dialog;
    std::unique_ptr<DecryptControls> c;
};

// Besides captions and hints, the key field is expected to hold the fixture's key path before the
// user touches it, and both destructive check boxes start unchecked.
TEST_F(DecryptDialogTest, ControlsCaptionsHintsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "DecryptDialog");
    EXPECT_EQ(dialog->windowTitle(), "Расшифровка");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "parametersGroup")->title(),
              " Параметры расшифровки ");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "statisticsGroup")->title(), " Статистика ");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "sourceLabel")->text(),
              "&Выберите файл для расшифровки:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "keyLabel")->text(), "Выберите свой &персональный ключ:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "targetFolderLabel")->text(),
              "&Укажите путь для сохранения информации:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "passwordLabel")->text(),
              "Введите па&роль к своему ключу:");
    // The source field and its browse button share one tooltip.
    EXPECT_EQ(c->sourceEdit->toolTip(), "Выберите файл-источник (*.ASC или *.ENC)");
    EXPECT_EQ(c->browseSourceButton->toolTip(), "Выберите файл-источник (*.ASC или *.ENC)");
    EXPECT_TRUE(c->targetFolderEdit->isReadOnly());
    EXPECT_EQ(c->passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->deleteSourceBox->text(), "Удалять &оригинал");
    EXPECT_EQ(c->wipeFreeSpaceBox->text(), "&Форсировать ACS");
    EXPECT_FALSE(c->deleteSourceBox->isChecked());
    EXPECT_FALSE(c->wipeFreeSpaceBox->isChecked());
    EXPECT_EQ(c->startButton->text(), "&Старт!");
    EXPECT_EQ(c->closeButton->text(), "&Закрыть");
    EXPECT_EQ(c->keyEdit->text(), Q(key));
    test::ExpectAccessibleNames(dialog.get());
    // Walks eleven tab stops from the source field and expects this exact order.
    EXPECT_EQ(test::TabOrder(c->sourceEdit, 11),
              QStringList({"sourceEdit", "browseSourceButton", "keyEdit", "browseKeyButton",
                           "targetFolderEdit", "browseTargetFolderButton", "passwordEdit",
                           "deleteSourceBox", "wipeFreeSpaceBox", "startButton", "closeButton"}));
}

// Rows follow the order in which the dialog checks its input: each field-level row breaks one
// field while the ones checked before it are valid, so the message names the first failure. The
// rows after those have valid fields but a bad password or bad content.
TEST_F(DecryptDialogTest, EachOutcomeInItsOrderWithItsMessageAndFocus) {
    // Looks like armour, but its body is not valid uuencode.
    WriteBytes(root / "bad.asc", "begin 664 x.enc\n!!!this is not uuencode\nend\n");
    WriteBytes(root / "empty.enc", "");
    // A uuencoded copy of the good container. It is also copied under an upper-case .ASC name,
    // which the dialog is expected to treat as a raw container rather than armour, hence that
    // row's wrong-key message.
    const fs::path armour = service::UUEncode(container);
    const fs::path capitals = root / "box.ASC";
    fs::copy_file(armour, capitals);
    struct Case {
        const char* label;
        fs::path from, keyFile, folder;
        std::string typed;
        const char* message;
        const char* focus;  // empty: where it was
        bool started;       // the start time is shown once the fields passed
    };
    // Field errors stop before the start time is set, while password and content errors set it. A
    // 60-byte file, the other key and the capitals copy all give the wrong-key message, but
    // flipping one bit at byte 1 + 4 + 2 gives the password-mismatch message instead.
    const std::vector<Case> cases = {
        {"no source", "", key, out, password, "Файл для расшифровки не выбран!", "sourceEdit",
         false},
        {"missing source", root / "none.enc", key, out, password, "Указанного файла не существует!",
         "sourceEdit", false},
        {"no key", container, "", out, password, "Укажите пользовательский ключ!", "keyEdit",
         false},
        {"missing key", container, root / "none.pky", out, password,
         "Указанного ключа не существует!", "keyEdit", false},
        {"no folder", container, key, "", password, "Укажите путь для расшифровки!",
         "targetFolderEdit", false},
        {"wrong password (case counts)", container, key, out, "Correct horse battery",
         "Пароль не соответствует пользовательскому ключу!", "passwordEdit", true},
        {"password outside CP1251", container, key, out, "пароль ✓",
         "Пароль не соответствует пользовательскому ключу!", "passwordEdit", true},
        {"bad armour", root / "bad.asc", key, out, password, "Ошибка ASCII преобразования!", "",
         true},
        {"empty file", root / "empty.enc", key, out, password, "Ошибка регенерации FAO!", "", true},
        {"other key, same password", container, otherKey, out, password,
         "Для расшифровки использован не тот ключ!", "", true},
        {"short file", Altered("short.enc", [](std::string& b) { b.resize(60); }), key, out,
         password, "Для расшифровки использован не тот ключ!", "", true},
        {"armour in capitals is a container", capitals, key, out, password,
         "Для расшифровки использован не тот ключ!", "", true},
        {"altered check block", Altered("check.enc", [](std::string& b) { b[1 + 4 + 2] ^= 1; }),
         key, out, password, "Несовпадение введенного пароля!", "", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        c->startTimeValue->clear();
        // Delete is ticked in every row, so the existence check below shows that a failed run
        // never removes its source.
        c->deleteSourceBox->setChecked(true);
        // Focus is parked on the close button; rows with no focus target expect it to stay there.
        c->closeButton->setFocus();
        Fill(k.from, k.keyFile, k.folder, k.typed);
        c->startButton->click();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{k.message});
        EXPECT_EQ(ui.Beeps(), 0u);
        EXPECT_EQ(dialog->focusWidget()->objectName(), *k.focus ? k.focus : "closeButton");
        EXPECT_EQ(!c->startTimeValue->text().isEmpty(), k.started);
        EXPECT_TRUE(c->finishTimeValue->text().isEmpty());
        // The password field is cleared only when the error is about the password.
        EXPECT_EQ(c->passwordEdit->text().isEmpty(), std::string(k.focus) == "passwordEdit");
        // No failure may leave anything in the target folder.
        EXPECT_TRUE(Snapshot(out).empty());
        // none.enc never existed, so it is left out of the existence check.
        if (!k.from.empty() && k.from.filename() != "none.enc") {
            EXPECT_TRUE(fs::exists(k.from));
        }
    }
    // Nothing may stay behind in scratch after any of the failed runs.
    EXPECT_TRUE(fs::is_empty(scratch));
}

// Return in the password field must start the run, just like the start button.
TEST_F(DecryptDialogTest, UnpacksWithStatisticsAndEnterInThePasswordStarts) {
    Fill(container, key, out, password);
    EXPECT_EQ(folderTitle, "Укажите папку...");
    QTest::keyClick(c->passwordEdit, Qt::Key_Return);
    const auto calls = ui.Calls();
    // Exactly a beep and then one message, in that order.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::Beep);
    EXPECT_EQ(calls[1].text, "Расшифровка завершена!");
    EXPECT_EQ(Snapshot(out), Snapshot(source));
    EXPECT_EQ(c->statusPanel->text(), "Расшифровка завершена!");
    // The size shown is expected to be the container's byte count minus one.
    EXPECT_EQ(c->sizeValue->text(), QString::number(fs::file_size(container) - 1));
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(time.match(c->startTimeValue->text()).hasMatch());
    EXPECT_TRUE(time.match(c->finishTimeValue->text()).hasMatch());
    // The password is wiped after a success too, while the source field keeps its path and the
    // container stays because delete was off.
    EXPECT_TRUE(c->passwordEdit->text().isEmpty());
    EXPECT_EQ(c->sourceEdit->text(), Q(container));
    EXPECT_TRUE(fs::exists(container));

    // A second run into the same folder overwrites nothing and says where the copies went.
    ui.Clear();
    // Same target folder again: the existing first.txt keeps its content, the new copy gets a "
    // (1)" suffix, and the message reports it.
    Fill(container, key, out, password);
    c->startButton->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 returns 0 only when the message starts with that text.
    EXPECT_EQ(messages[0].rfind("Расшифровка завершена!", 0), 0u);
    EXPECT_NE(messages[0].find("first (1).txt"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadWholeFile(out / "first.txt"), "first, small");

    // Closing clears every field and the statistics.
    dialog->reject();
    // Even the key field is emptied, though it started out filled.
    for (QLineEdit* e : {c->sourceEdit, c->keyEdit, c->targetFolderEdit, c->passwordEdit})
        EXPECT_TRUE(e->text().isEmpty());
    for (QLabel* l : {c->startTimeValue, c->finishTimeValue, c->sizeValue})
        EXPECT_TRUE(l->text().isEmpty());
}

// Only the armour exists as a source. With delete ticked, a successful run must remove the armour
// and leave scratch empty.
TEST_F(DecryptDialogTest, ArmouredSourceWithDeleteLeavesOnlyTheUnpackedFiles) {
    const fs::path armour = service::UUEncode(container);
    fs::remove(container);
    c->deleteSourceBox->setChecked(true);
    Fill(armour, key, out, password);
    c->startButton->click();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Расшифровка завершена!\n\nОригинал уничтожен."});
    EXPECT_EQ(ui.Calls().back().icon, platform::MessageIcon::Information);
    EXPECT_FALSE(fs::exists(armour));
    EXPECT_TRUE(fs::is_empty(scratch));
    EXPECT_EQ(Snapshot(out), Snapshot(source));
    // The field still shows the armour path, not any decoded file.
    EXPECT_EQ(c->sourceEdit->text(), Q(armour));
}

// After a wrong-key failure the field still names the armour, so a second click with the right key
// decodes it again and succeeds.
TEST_F(DecryptDialogTest, AFailedArmouredRunKeepsTheArmourInTheFieldForARetry) {
    const fs::path armour = service::UUEncode(container);
    Fill(armour, otherKey, out, password);
    c->startButton->click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Для расшифровки использован не тот ключ!"});
    EXPECT_EQ(c->sourceEdit->text(), Q(armour));
    // The retry with the right key starts from the armour and succeeds.
    ui.Clear();
    c->keyEdit->setText(Q(key));
    c->passwordEdit->setText(QString::fromStdString(password));
    c->startButton->click();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back(), "Расшифровка завершена!");
    EXPECT_EQ(Snapshot(out), Snapshot(source));
}

// A failed second run must wipe the status, finish time and size left by the successful first run;
// the ASSERTs make sure there was something to wipe.
TEST_F(DecryptDialogTest, AFailedRunDoesNotKeepTheLastRunsOutcomeAndStatistics) {
    Fill(container, key, out, password);
    c->startButton->click();
    ASSERT_EQ(c->statusPanel->text(), "Расшифровка завершена!");
    ASSERT_FALSE(c->sizeValue->text().isEmpty());
    // A wrong password, aimed at a different folder.
    Fill(container, key, root / "again", password + "x");
    c->startButton->click();
    EXPECT_EQ(ui.Messages().back(), "Пароль не соответствует пользовательскому ключу!");
    EXPECT_TRUE(c->statusPanel->text().isEmpty()) << c->statusPanel->text().toStdString();
    EXPECT_TRUE(c->finishTimeValue->text().isEmpty());
    EXPECT_TRUE(c->sizeValue->text().isEmpty());
}

// Both check boxes are expected to be unchecked after every reopening, whether the dialog was
// closed unused or after a run that deleted its source.
TEST_F(DecryptDialogTest, DestructiveChoicesLastOneOpeningOnly) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "after a run" : "closed unused");
        c->deleteSourceBox->setChecked(true);
        c->wipeFreeSpaceBox->setChecked(!run);
        if (run) {
            Fill(container, key, out, password);
            c->startButton->click();
            // With delete ticked, the successful run removes box.enc.
            ASSERT_FALSE(fs::exists(container));
        }
        dialog->reject();
        dialog->show();
        EXPECT_FALSE(c->deleteSourceBox->isChecked());
        EXPECT_FALSE(c->wipeFreeSpaceBox->isChecked());
    }
}

// A crafted archive with one entry that would land outside the target. It is sealed into a
// container with the right key and password, so only the entry check can refuse it.
TEST_F(DecryptDialogTest, RefusedEntriesAreReportedAndTheContainerKept) {
    const std::string zip = testing::CraftZip({{"fine.txt", "fine"}, {"../escape.txt", "out"}});
    const fs::path hostile = root / "hostile.enc";
    WriteBytes(hostile, testing::WrapInContainer(zip, key, password));
    c->deleteSourceBox->setChecked(true);
    Fill(hostile, key, out, password);
    c->startButton->click();
    const auto calls = ui.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text.rfind("Расшифровка завершена!", 0), 0u);
    EXPECT_NE(calls[1].text.find("../escape.txt"), std::string::npos) << calls[1].text;
    EXPECT_NE(calls[1].text.find("Оригинал не удален"), std::string::npos) << calls[1].text;
    EXPECT_EQ(calls[1].icon, platform::MessageIcon::Warning);
    // Only fine.txt is written out.
    EXPECT_EQ(Snapshot(out), (std::map<std::string, std::string>{{"fine.txt", "f:fine"}}));
    // Nothing is written one level up, in root.
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    // A run with refused entries keeps the container even though delete was ticked.
    EXPECT_TRUE(fs::exists(hostile));
}

// The file chooser receives a filter index, 1 for the source and 3 for the key. The stub answers
// index 1 with the container and any other index with the other key.
TEST_F(DecryptDialogTest, BrowseButtonsUseTheirFilters) {
    std::vector<int> filters;
    dialog->SetChoosers({[&](int index) {
                             filters.push_back(index);
                             return index == 1 ? Q(container) : Q(otherKey);
                         },
                         {}});
    c->browseSourceButton->click();
    c->browseKeyButton->click();
    EXPECT_EQ(filters, std::vector<int>({1, 3}));
    EXPECT_EQ(c->sourceEdit->text(), Q(container));
    EXPECT_EQ(c->keyEdit->text(), Q(otherKey));
    // A cancelled folder dialog empties the read-only folder field.
    nextFolder = Q(out);
    c->browseTargetFolderButton->click();
    EXPECT_EQ(c->targetFolderEdit->text(), Q(out));
    nextFolder.clear();
    c->browseTargetFolderButton->click();
    EXPECT_TRUE(c->targetFolderEdit->text().isEmpty());
}

// Three files of 24 << 20 bytes (24 MB each) make the run long enough for the cancel to land in
// the middle of it.
TEST_F(DecryptDialogTest, StopKeepsWholeFilesOnlyAndTheContainer) {
    const fs::path big = root / "big";
    WriteBytes(big / "a.bin", test::NoiseBytes(24u << 20, 5));
    WriteBytes(big / "b.bin", test::NoiseBytes(24u << 20, 6));
    WriteBytes(big / "c.bin", test::NoiseBytes(24u << 20, 7));
    const fs::path bigBox = root / "big.enc";
    EncryptRequest r;
    r.source = big;
    r.keyFile = key;
    r.target = bigBox;
    ASSERT_EQ(Encrypt(*api, r).outcome, EncryptOutcome::Done);

    c->deleteSourceBox->setChecked(true);
    Fill(bigBox, key, out, password);
    // Armed before the click, so it can act once the wait window appears during the run.
    CancelWhenWaitShows();
    c->startButton->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Расшифровка прервана!", 0), 0u) << messages[0];
    // Stopping keeps the container, even with delete ticked.
    EXPECT_TRUE(fs::exists(bigBox));
    // No partial files may be left in out, and every file that is there must match its original.
    EXPECT_TRUE(test::ContainerWindowTest::HalfFiles(out).empty());
    const auto whole = Snapshot(big);
    for (const auto& [name, entry] : Snapshot(out))
        EXPECT_EQ(entry, whole.at(name)) << name;
    EXPECT_EQ(c->statusPanel->text(), "Расшифровка прервана!");
}

// InstallDecryption must register the command, parent the dialog to the host window, and have the
// host refreshed once after the modal dialog closes.
TEST(InstallDecryption, TheDecryptCommandShowsTheDialogModallyAndRefreshesAfter) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    DecryptDialog& dialog = InstallDecryption(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Decrypt));
    EXPECT_TRUE(host.pathCommands.count(platform::Command::Decrypt));
    EXPECT_EQ(dialog.parentWidget(), &host.window);
    bool shown = false;
    test::OnNextModal([&](QWidget* modal) { shown = modal == &dialog; });
    // Runs the registered command directly.
    host.commands[platform::Command::Decrypt]();
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.refreshes, 1);

    // The file manager's and the command line's way: the source already filled in.
    QString source;
    test::OnNextModal(
        [&](QWidget* modal) { source = Child<QLineEdit>(modal, "sourceEdit")->text(); });
    // OpenWith is expected to show the dialog modally with the source field already filled.
    dialog.OpenWith("/tmp/box.enc");
    EXPECT_EQ(source, "/tmp/box.enc");
}

}  // namespace
}  // namespace vorn::operations
