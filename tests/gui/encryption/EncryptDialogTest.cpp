// The encryption windows: the choice window, the dialog's controls, its checks in their
// order, a run's statistics and code, round trips through the decryption dialog, and stop.
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/decryption/ui/DecryptDialog.h"
#include "operations/encryption/ui/EncryptChoiceDialog.h"
#include "operations/encryption/ui/EncryptDialog.h"
#include "operations/encryption/ui/InstallEncryption.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadWholeFile;
using test::Snapshot;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// Looks up each control of the dialog once by its object name, so tests reach widgets through c->
// instead of repeating lookups. The pointers are not owned: they point at children of the widget
// passed in and are usable only while that widget lives.
struct EncryptControls {
    explicit EncryptControls(QWidget* d)
        : sourceEdit(Child<QLineEdit>(d, "sourceEdit")),
          keyEdit(Child<QLineEdit>(d, "keyEdit")),
          targetEdit(Child<QLineEdit>(d, "targetEdit")),
          transactionCodeEdit(Child<QLineEdit>(d, "transactionCodeEdit")),
          deleteSourceBox(Child<QCheckBox>(d, "deleteSourceBox")),
          asciiOutputBox(Child<QCheckBox>(d, "asciiOutputBox")),
          wipeFreeSpaceBox(Child<QCheckBox>(d, "wipeFreeSpaceBox")),
          sourceLabel(Child<QLabel>(d, "sourceLabel")),
          transactionCodeLabel(Child<QLabel>(d, "transactionCodeLabel")),
          startTimeValue(Child<QLabel>(d, "startTimeValue")),
          finishTimeValue(Child<QLabel>(d, "finishTimeValue")),
          sizeValue(Child<QLabel>(d, "sizeValue")),
          statusPanel(Child<QLabel>(d, "statusPanel")),
          browseSourceButton(Child<QPushButton>(d, "browseSourceButton")),
          browseKeyButton(Child<QPushButton>(d, "browseKeyButton")),
          browseTargetButton(Child<QPushButton>(d, "browseTargetButton")),
          startButton(Child<QPushButton>(d, "startButton")),
          closeButton(Child<QPushButton>(d, "closeButton")) {}
    // Members are initialised in this declaration order, not the order of the initialiser list, so
    // the two should be kept in step when a control is added.
    QLineEdit *sourceEdit, *keyEdit, *targetEdit, *transactionCodeEdit;
    QCheckBox *deleteSourceBox, *asciiOutputBox, *wipeFreeSpaceBox;
    QLabel *sourceLabel, *transactionCodeLabel, *startTimeValue, *finishTimeValue, *sizeValue,
        *statusPanel;
    QPushButton *browseSourceButton, *browseKeyButton, *browseTargetButton, *startButton,
        *closeButton;
};

// Each test gets a fresh EncryptDialog on the shared context, a choice window built over that
// dialog, and the control table. The key, other key, password, root folder, recording ui and wait
// window used below come from ContainerWindowTest.
class EncryptDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        // The base goes first because it provides the context the dialog is built on.
        ContainerWindowTest::SetUp();
        dialog = std::make_unique<EncryptDialog>(*context);
        // The choice window takes the dialog by reference, so it must be made after the dialog and
        // destroyed before it.
        choice = std::make_unique<EncryptChoiceDialog>(*dialog);
        // The controls are looked up among the dialog's children, so the dialog must already
        // exist.
        c = std::make_unique<EncryptControls>(dialog.get());
        dialog->show();  // PrepareFields: the default key goes into keyEdit
    }
    void TearDown() override {
        // Teardown runs in reverse order: hide, drop the choice that refers to the dialog, then
        // the dialog, and only then the base, so the context outlives both windows.
        dialog->hide();
        choice.reset();
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    // Fills the three paths and presses "Старт".
    void Start(const fs::path& source, const fs::path& keyFile, const fs::path& target) {
        // An empty path leaves the field blank; the check cases use this for a field the user
        // never filled.
        c->sourceEdit->setText(source.empty() ? QString() : Q(source));
        c->keyEdit->setText(keyFile.empty() ? QString() : Q(keyFile));
        c->targetEdit->setText(target.empty() ? QString() : Q(target));
        // Every test reads messages and files right after this returns, so it relies on the click
        // finishing the checks and the whole run before returning.
        c->startButton->click();
    }

    // Opens a container with the decryption dialog into folder; the closing message.
    std::string DecryptThroughWindow(const fs::path& container, const fs::path& folder) {
        // A fresh decryption window on the same context. Its choosers are replaced so the
        // target-folder button returns folder without opening a real dialog; the first chooser is
        // left default.
        DecryptDialog decrypt(*context);
        decrypt.SetChoosers({{}, [&](const QString&) { return Q(folder); }});
        decrypt.show();
        Child<QLineEdit>(&decrypt, "sourceEdit")->setText(Q(container));
        Child<QPushButton>(&decrypt, "browseTargetFolderButton")->click();
        Child<QLineEdit>(&decrypt, "passwordEdit")->setText(QString::fromStdString(password));
        // Clearing first means the messages read afterwards are only the decryption's. The last
        // one is its closing word, and an empty string stands for no message at all, so the
        // comparison fails readably instead of indexing an empty list.
        ui.Clear();
        Child<QPushButton>(&decrypt, "startButton")->click();
        const auto messages = ui.Messages();
        return messages.empty() ? std::string() : messages.back();
    }

    // Declared in build order; TearDown resets them explicitly rather than relying on reverse
    // destruction.
    std::unique_ptr<EncryptDialog> dialog;
    std::unique_ptr<EncryptChoiceDialog> choice;
    std::unique_ptr<EncryptControls> c;
};

// Checks the first-opening state: captions, tooltips, the read-only code field, three unchecked
// boxes, the default key that show() put into keyEdit, accessible names and the tab chain.
TEST_F(EncryptDialogTest, ControlsCaptionsHintsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "EncryptDialog");
    EXPECT_EQ(dialog->windowTitle(), "Шифрование");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "parametersGroup")->title(), "Параметры шифрования");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "statisticsGroup")->title(), "Статистика");
    EXPECT_EQ(c->sourceLabel->text(), "&Выберите файл для шифрования:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "keyLabel")->text(), "Выберите свой &персональный ключ:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "targetLabel")->text(), "&Сохранить файл как:");
    EXPECT_EQ(c->transactionCodeLabel->text(), "&Код транзакции:");
    // The transaction code is only ever filled by a run, never typed.
    EXPECT_TRUE(c->transactionCodeEdit->isReadOnly());
    // The casts give the braced list a single element type; QLineEdit* and QPushButton* would not
    // deduce to one initializer_list.
    for (QWidget* w :
         {static_cast<QWidget*>(c->sourceEdit), static_cast<QWidget*>(c->browseSourceButton)})
        EXPECT_EQ(w->toolTip(), "Имя файла и путь к нему не должны содержать пробелов!");
    for (QWidget* w :
         {static_cast<QWidget*>(c->keyEdit), static_cast<QWidget*>(c->browseKeyButton)})
        EXPECT_EQ(w->toolTip(),
                  "Укажите путь к ключу при помощи которого будет произведено шифрование");
    for (QWidget* w :
         {static_cast<QWidget*>(c->targetEdit), static_cast<QWidget*>(c->browseTargetButton)})
        EXPECT_EQ(w->toolTip(), "Укажите местоположение результирующего файла");
    EXPECT_EQ(c->deleteSourceBox->text(), "&Удалять оригинал");
    EXPECT_EQ(c->deleteSourceBox->toolTip(), "Удалить исходный файл после шифрования");
    EXPECT_EQ(c->asciiOutputBox->text(), "Вывод в &ASCII");
    EXPECT_EQ(c->asciiOutputBox->toolTip(), "Расширение файла измениться на .ASC!");
    EXPECT_EQ(c->wipeFreeSpaceBox->text(), "&Форсировать ACS");
    EXPECT_EQ(c->wipeFreeSpaceBox->toolTip(),
              "Запустить систему активной чистки в форсированном режиме");
    for (QCheckBox* b : {c->deleteSourceBox, c->asciiOutputBox, c->wipeFreeSpaceBox})
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(c->startButton->text(), "С&тарт");
    EXPECT_EQ(c->closeButton->text(), "&Закрыть");
    EXPECT_EQ(c->keyEdit->text(), Q(key));
    test::ExpectAccessibleNames(dialog.get());
    // Walks twelve steps of the tab chain from sourceEdit and compares the object names reached,
    // so a new control or a moved one changes this list.
    EXPECT_EQ(
        test::TabOrder(c->sourceEdit, 12),
        QStringList({"sourceEdit", "browseSourceButton", "keyEdit", "browseKeyButton", "targetEdit",
                     "browseTargetButton", "transactionCodeEdit", "deleteSourceBox",
                     "asciiOutputBox", "wipeFreeSpaceBox", "startButton", "closeButton"}));
}

// The choice window is non-modal and stays on top; its radio buttons decide whether the dialog
// asks for a file or a folder, and "nextButton" hands over to the dialog.
TEST_F(EncryptDialogTest, ChoiceWindowStaysOnTopAndTellsTheDialogWhatTheSourceIs) {
    EXPECT_EQ(choice->objectName(), "EncryptChoiceDialog");
    EXPECT_EQ(choice->windowTitle(), "Условия шифрования");
    EXPECT_TRUE(choice->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(choice->isModal());
    EXPECT_EQ(Child<QGroupBox>(choice.get(), "choiceGroup")->title(), " Что шифровать? ");
    auto* file = Child<QRadioButton>(choice.get(), "fileRadio");
    auto* folder = Child<QRadioButton>(choice.get(), "folderRadio");
    EXPECT_EQ(file->text(), "&Файл");
    EXPECT_EQ(folder->text(), "&Каталог");
    EXPECT_EQ(Child<QLabel>(choice.get(), "orLabel")->text(), "или");
    EXPECT_TRUE(file->isChecked());
    test::ExpectAccessibleNames(choice.get());

    // "Далее >>" closes the choice and shows the dialog modally, captioned for the choice.
    dialog->hide();
    // The folder radio is chosen before ShowChoice so that the dialog shown next is captioned for
    // a folder.
    folder->click();
    choice->ShowChoice();
    EXPECT_TRUE(choice->isVisible());
    QString shownLabel;
    // The dialog is shown modally from inside the click, so it can only be inspected in this
    // callback; the label is copied out and checked after the click returns.
    test::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "EncryptDialog");
        shownLabel = Child<QLabel>(modal, "sourceLabel")->text();
    });
    Child<QPushButton>(choice.get(), "nextButton")->click();
    // Pressing next hides the choice window as well as showing the dialog.
    EXPECT_FALSE(choice->isVisible());
    EXPECT_EQ(shownLabel, "&Выберите каталог для шифрования:");
}

// Each case fails at exactly one check, so the table also pins the order of the checks: the first
// unmet one gives its message, an optional beep and a focus move.
TEST_F(EncryptDialogTest, ChecksInOrderWithTheirMessageBeepAndFocus) {
    const fs::path source = root / "plain.txt";
    WriteBytes(source, "some plain text");
    const fs::path target = root / "out.enc";
    struct Case {
        const char* label;
        fs::path source, keyFile, target;
        const char* message;
        bool beep;
        const char* focus;  // where the focus goes; the start field when it is left alone
    };
    // The cases pass one more check each: empty source fails first; with a source, the key; with a
    // key, the target. "missing key" gets through every field check, fails on the key file's
    // absence, and expects focus on closeButton, where the loop placed it, meaning that failure
    // moves no focus.
    const std::vector<Case> cases = {
        {"all empty", "", "", "", "Не задан источник!", true, "sourceEdit"},
        {"no key", source, "", "", "Выбери ключ!", true, "keyEdit"},
        {"no target", source, key, "", "Укажите имя файла для сохранения!", false, "targetEdit"},
        // A target must name a file: the extension alone would be a hidden file in the
        // program's working folder, a folder no file at all.
        {"only the extension", source, key, ".enc", "Укажите имя файла для сохранения!", false,
         "targetEdit"},
        {"a folder's path", source, key, root / "sub" / "", "Укажите имя файла для сохранения!",
         false, "targetEdit"},
        {"an existing folder", source, key, root, "Укажите имя файла для сохранения!", false,
         "targetEdit"},
        {"missing key", source, root / "none.pky", target, "Файл ключа отсутствует!", true,
         "closeButton"},
        // The source is not checked with the fields; its absence is the work's failure.
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        // Focus is parked on the close button before each press, so a check that moves focus can
        // be told from one that leaves it.
        c->closeButton->setFocus();
        Start(k.source, k.keyFile, k.target);
        const auto calls = ui.Calls();
        // A case with a beep produces two recorded calls, message then beep; one without produces
        // only the message.
        ASSERT_EQ(calls.size(), k.beep ? 2u : 1u);
        EXPECT_EQ(calls[0].kind, Kind::Message);
        EXPECT_EQ(calls[0].text, k.message);
        if (k.beep) {
            EXPECT_EQ(calls[1].kind, Kind::Beep);
        }
        EXPECT_EQ(dialog->focusWidget()->objectName(), k.focus);
        // An empty start time shows that no run began.
        EXPECT_TRUE(c->startTimeValue->text().isEmpty());
        EXPECT_FALSE(fs::exists(target));
        // A target of ".enc" alone would resolve against the working folder, so this checks that
        // no such file was made there.
        EXPECT_FALSE(fs::exists(".enc"));
    }
}

// A typed target (not only a browsed one) and the armour beside it are replaced only after
// "Да" for that very file; "Нет" starts nothing.
TEST_F(EncryptDialogTest, AnExistingTargetIsReplacedOnlyAfterAQuestionForIt) {
    const fs::path source = root / "diary.txt";
    WriteBytes(source, "dear diary");
    // Builds the exact replace question for a path, so questions are compared character for
    // character, including the quoted path.
    const auto question = [](const fs::path& p) {
        return "Файл «" + p.string() + "» уже существует. Заменить его?";
    };
    // Answers are queued in the order the questions are expected; questions lists every question
    // that should be asked.
    struct Case {
        const char* label;
        bool armour;
        std::vector<bool> answers;
        std::vector<std::string> questions;
        bool replaced;
    };
    const fs::path target = root / "diary.enc";
    const fs::path armour = root / "diary.asc";
    // With armour the container is asked about first and then the .asc file. In "Да then Нет" the
    // first yes is not enough: the second no stops the run and neither file is replaced.
    const std::vector<Case> cases = {
        {"container, Нет", false, {false}, {question(target)}, false},
        {"container, Да", false, {true}, {question(target)}, true},
        {"armour, Да then Нет", true, {true, false}, {question(target), question(armour)}, false},
        {"armour, Да and Да", true, {true, true}, {question(target), question(armour)}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Both old files are rewritten each pass because an earlier case may have replaced one.
        WriteBytes(target, "older container");
        WriteBytes(armour, "older armour");
        ui.Clear();
        for (bool answer : k.answers)
            ui.QueueAnswer(answer);
        c->asciiOutputBox->setChecked(k.armour);
        Start(source, key, target);
        EXPECT_EQ(ui.Questions(), k.questions);
        // With armour the result lands in the .asc file, so that is the one decrypted back.
        const fs::path written = k.armour ? armour : target;
        if (k.replaced) {
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Шифрование завершено!"});
            const fs::path out = root / "out";
            // The output folder is emptied so a file left by an earlier case cannot satisfy the
            // read below.
            fs::remove_all(out);
            EXPECT_EQ(DecryptThroughWindow(written, out), "Расшифровка завершена!");
            EXPECT_EQ(ReadWholeFile(out / "diary.txt"), "dear diary");
        } else {
            EXPECT_TRUE(ui.Messages().empty());
            EXPECT_EQ(ReadWholeFile(target), "older container");
            EXPECT_EQ(dialog->focusWidget()->objectName(), "targetEdit");
            EXPECT_TRUE(c->startTimeValue->text().isEmpty());
        }
        // The .asc file keeps its old bytes unless this very case was allowed to replace it.
        if (!k.replaced || !k.armour) {
            EXPECT_EQ(ReadWholeFile(armour), "older armour");
        }
        EXPECT_EQ(ReadWholeFile(source), "dear diary");
        // A successful case fills the start time; clearing it keeps the next case's check that no
        // run began meaningful.
        c->startTimeValue->clear();
    }
}

TEST_F(EncryptDialogTest, AFileRoundTripsThroughBothWindowsWithStatistics) {
    const fs::path source = root / "in/report.txt";
    // 4500 bytes of noise, more than four KiB, so the size shown in whole KiB is not zero.
    const std::string content = test::NoiseBytes(4500, 7);
    WriteBytes(source, content);
    const fs::path target = root / "report.enc";
    Start(source, key, target);

    const auto calls = ui.Calls();
    // Exactly two calls: a beep first, then the completion message.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::Beep);
    EXPECT_EQ(calls[1].text, "Шифрование завершено!");
    EXPECT_EQ(c->transactionCodeLabel->text(), "&Код транзакции:");
    // The code is exactly forty upper-case hexadecimal digits.
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{40}$").match(c->transactionCodeEdit->text()).hasMatch())
        << c->transactionCodeEdit->text();
    // Both times are shown as HH:MM:SS.
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(time.match(c->startTimeValue->text()).hasMatch()) << c->startTimeValue->text();
    EXPECT_TRUE(time.match(c->finishTimeValue->text()).hasMatch()) << c->finishTimeValue->text();
    // The archive's size in whole KiB: the container less its 114 header bytes.
    EXPECT_EQ(c->sizeValue->text(), QString::number((fs::file_size(target) - 114) / 1024) + ".kb ");
    // For example "4.kb " holds when the container less 114 bytes is between 4096 and 5119, that
    // is when the container is 4210 to 5233 bytes; the trailing space is part of the shown text.
    EXPECT_EQ(c->sizeValue->text(), "4.kb ");
    // A successful run empties the source field but keeps the target, and leaves the status panel
    // blank.
    EXPECT_TRUE(c->sourceEdit->text().isEmpty());
    EXPECT_EQ(c->targetEdit->text(), Q(target));
    EXPECT_TRUE(c->statusPanel->text().isEmpty());
    // The source survives because the delete box was left unchecked.
    EXPECT_TRUE(fs::exists(source));

    const fs::path out = root / "out";
    EXPECT_EQ(DecryptThroughWindow(target, out), "Расшифровка завершена!");
    EXPECT_EQ(ReadWholeFile(out / "report.txt"), content);

    // Closing clears the paths, the code and the statistics, and keeps the key.
    dialog->reject();
    // After reject the paths, code and statistics are empty while keyEdit still holds the key.
    for (QLineEdit* e : {c->sourceEdit, c->targetEdit, c->transactionCodeEdit})
        EXPECT_TRUE(e->text().isEmpty());
    for (QLabel* l : {c->startTimeValue, c->finishTimeValue, c->sizeValue})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_EQ(c->keyEdit->text(), Q(key));
}

// The folder holds a hidden file, nested folders and an empty folder, and the snapshot taken
// before must equal the decrypted tree, so none of these may be lost.
TEST_F(EncryptDialogTest, AFolderRoundTripsAndIsDestroyedAfterItsContainerWasReadBack) {
    const fs::path folder = root / "album";
    WriteBytes(folder / "a.txt", "alpha");
    WriteBytes(folder / ".hidden", "hidden");
    WriteBytes(folder / "deep/er/b.bin", test::NoiseBytes(70000, 3));
    fs::create_directories(folder / "empty");
    const auto before = Snapshot(folder);
    // Switches the dialog to a folder source without going through the choice window's buttons.
    choice->ChooseFolder(true);
    c->deleteSourceBox->setChecked(true);
    const fs::path target = root / "album.enc";
    Start(folder, key, target);
    // The message says the original is gone, not only that the container is made.
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Шифрование завершено!\n\nОригинал уничтожен."});
    // The last call is the completion message, shown with the information icon.
    EXPECT_EQ(ui.Calls().back().icon, platform::MessageIcon::Information);
    EXPECT_EQ(c->transactionCodeLabel->text(), "&Код транзакции:");
    // With the delete box checked the whole source folder is gone after the run.
    EXPECT_FALSE(fs::exists(folder));

    const fs::path out = root / "back";
    EXPECT_EQ(DecryptThroughWindow(target, out), "Расшифровка завершена!");
    EXPECT_EQ(Snapshot(out), before);
}

// Delete-source and wipe-free-space are reset on each opening, whether the dialog was closed
// unused or after a run; the ASCII choice is kept.
TEST_F(EncryptDialogTest, DestructiveChoicesLastOneOpeningOnly) {
    const fs::path source = root / "once.txt";
    WriteBytes(source, "once");
    c->deleteSourceBox->setChecked(true);
    c->asciiOutputBox->setChecked(true);
    c->wipeFreeSpaceBox->setChecked(true);
    // Closed with and without a run: the next opening never inherits the destruction.
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "after a run" : "closed unused");
        if (run) {
            // Checked again because the previous reopening cleared it.
            c->deleteSourceBox->setChecked(true);
            Start(source, key, root / "once.enc");
            // ASSERT stops the test here, so the reopening checks never run after a run that did
            // not delete the source.
            ASSERT_FALSE(fs::exists(source));
        }
        dialog->reject();
        // Reopening is where the destructive boxes are expected to be cleared.
        dialog->show();
        EXPECT_FALSE(c->deleteSourceBox->isChecked());
        EXPECT_FALSE(c->wipeFreeSpaceBox->isChecked());
    }
    // The form of the output is not destructive and stays as chosen.
    EXPECT_TRUE(c->asciiOutputBox->isChecked());
}

// With ASCII output chosen, the .enc name typed in is replaced by a .asc one: no .enc is left and
// the field shows the .asc path.
TEST_F(EncryptDialogTest, ArmourLeavesOnlyTheAscFileShownInTheTargetField) {
    const fs::path source = root / "note.txt";
    WriteBytes(source, "armour me");
    c->asciiOutputBox->setChecked(true);
    const fs::path target = root / "note.enc";
    Start(source, key, target);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Шифрование завершено!"});
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(c->targetEdit->text(), Q(root / "note.asc"));
    const fs::path out = root / "out";
    EXPECT_EQ(DecryptThroughWindow(root / "note.asc", out), "Расшифровка завершена!");
    EXPECT_EQ(ReadWholeFile(out / "note.txt"), "armour me");
}

// Each case fails during the work rather than the field checks, with the delete box checked, to
// show a failure writes no target and never removes the source.
TEST_F(EncryptDialogTest, FailuresWriteNothingKeepTheSourceAndAreNotCalledCompleted) {
    const fs::path source = root / "keep.txt";
    WriteBytes(source, "keep me");
    WriteBytes(root / "short.pky", std::string(100, 'k'));
    struct Case {
        const char* label;
        fs::path source, keyFile, target;
        bool folder;
    };
    // "target inside the source" uses the whole root as a folder source while the target would be
    // written into that same folder.
    const std::vector<Case> cases = {
        {"missing source", root / "none.txt", key, root / "a.enc", false},
        {"key of 100 bytes", source, root / "short.pky", root / "b.enc", false},
        {"a file where a folder was chosen", source, key, root / "c.enc", true},
        {"target inside the source", root, key, root / "d.enc", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        // Set in every case so the folder choice of one case does not carry into the next.
        choice->ChooseFolder(k.folder);
        c->deleteSourceBox->setChecked(true);
        Start(k.source, k.keyFile, k.target);
        const auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 is a starts-with test: only the message's opening words are fixed.
        EXPECT_EQ(messages[0].rfind("Ошибка шифрования! Файл не создан", 0), 0u) << messages[0];
        // The beep comes before the error message.
        EXPECT_EQ(ui.Calls()[0].kind, Kind::Beep);
        EXPECT_FALSE(fs::exists(k.target));
        // Checked even when the case's source is another path: keep.txt must stay untouched either
        // way.
        EXPECT_EQ(ReadWholeFile(source), "keep me");
        // The receipt is made after every run, failed or not.
        EXPECT_EQ(c->transactionCodeEdit->text().size(), 40);
        // A failed run shows no size.
        EXPECT_TRUE(c->sizeValue->text().isEmpty());
    }
}

TEST_F(EncryptDialogTest, ADamagedKeyIsReportedByTheServiceAndNothingIsWritten) {
    const fs::path damaged = root / "damaged.pky";
    std::string bytes = ReadWholeFile(key);
    // XOR with 0x55 flips four bits of the third-to-last byte; the key file keeps its length, so
    // only the key's own content check can catch it.
    bytes[bytes.size() - 3] ^= 0x55;  // inside the key body: its digest no longer fits
    WriteBytes(damaged, bytes);
    const fs::path source = root / "plain.txt";
    WriteBytes(source, "plain");
    Start(source, damaged, root / "x.enc");
    const auto messages = ui.Messages();
    // Two messages are expected: one from the encryption service about the key, then the dialog's
    // own; the stream prints the first if the count is off.
    ASSERT_EQ(messages.size(), 2u) << messages[0];  // the service's word, then the window's
    EXPECT_EQ(messages[1],
              "Шифрование не выполнено: ключ не может быть использован. Файл не создан.");
    EXPECT_FALSE(fs::exists(root / "x.enc"));
}

TEST_F(EncryptDialogTest, StopLeavesNoTargetAndKeepsTheSource) {
    const fs::path source = root / "big.bin";
    // 64u << 20 is 67,108,864 bytes, so the run lasts long enough for the stop to come during it.
    const std::string content = test::NoiseBytes(64u << 20, 11);
    WriteBytes(source, content);
    c->deleteSourceBox->setChecked(true);
    const fs::path target = root / "target/big.enc";
    // The target gets a folder of its own so that is_empty below proves no partial or temporary
    // file was left beside it.
    fs::create_directories(target.parent_path());
    // Arranged before the click, because the wait window appears while the click is still running.
    CancelWhenWaitShows();
    Start(source, key, target);
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Шифрование прервано. Файл не создан, оригинал не тронут."});
    EXPECT_TRUE(fs::is_empty(target.parent_path()));
    EXPECT_EQ(ReadWholeFile(source), content);
    // The wait window is closed when the stopped run returns.
    EXPECT_FALSE(wait.isVisible());
}

TEST_F(EncryptDialogTest, BrowseButtonsFillTheFieldsFromTheirDialogs) {
    std::vector<int> filters;
    QString folderTitle, savePreset;
    QString nextFile = Q(root / "docs/letter.txt");
    QString nextFolder;
    QString nextSave;
    // Three choosers replace the real dialogs: open-file gets a filter index, folder gets a title,
    // save gets a preset path, and each returns whatever the test sets next.
    dialog->SetChoosers({[&](int index) {
                             filters.push_back(index);
                             return nextFile;
                         },
                         [&](const QString& title) {
                             folderTitle = title;
                             return nextFolder;
                         },
                         [&](const QString& preset) {
                             savePreset = preset;
                             return nextSave;
                         }});
    c->browseSourceButton->click();
    EXPECT_EQ(c->sourceEdit->text(), Q(root / "docs/letter.txt"));
    nextFile = Q(root / "keys/other.pky");
    c->browseKeyButton->click();
    EXPECT_EQ(c->keyEdit->text(), Q(otherKey));
    // Index 1 was asked for the source file and 2 for the key.
    EXPECT_EQ(filters, std::vector<int>({1, 2}));

    // The save dialog starts from the open dialog's last file, as a container.
    c->browseTargetButton->click();
    // The preset comes from the last opened file with its extension swapped: keys/other.pky
    // becomes keys/other.enc.
    EXPECT_EQ(savePreset, Q(root / "keys/other.enc"));
    struct Case {
        QString typed, chosen, expected;
    };
    // A chosen path wins over a typed one; a cancelled dialog keeps the typed path. ".enc" is
    // added only when the file name has no extension: "/tmp/name.bin" stays, while
    // "/tmp/dir.d/name" becomes "/tmp/dir.d/name.enc", since the dot in the folder does not count.
    for (const Case& k : std::vector<Case>{
             {"", "", ""},  // cancelled on an empty field: no nameless ".enc"
             {"/tmp/name", "", "/tmp/name.enc"},
             {"/tmp/name.bin", "", "/tmp/name.bin"},
             {"", "/tmp/chosen", "/tmp/chosen.enc"},
             {"/tmp/x", "/tmp/dir.d/chosen.enc", "/tmp/dir.d/chosen.enc"},
             {"/tmp/dir.d/name", "", "/tmp/dir.d/name.enc"},
         }) {
        c->targetEdit->setText(k.typed);
        nextSave = k.chosen;
        c->browseTargetButton->click();
        EXPECT_EQ(c->targetEdit->text(), k.expected) << k.typed.toStdString();
    }

    // A folder source is browsed with the folder dialog; cancelling empties the field.
    choice->ChooseFolder(true);
    nextFolder = Q(root / "keys");
    c->browseSourceButton->click();
    EXPECT_EQ(folderTitle, "Выберите папку...");
    EXPECT_EQ(c->sourceEdit->text(), Q(root / "keys"));
    // An empty return stands for a cancelled folder dialog.
    nextFolder.clear();
    c->browseSourceButton->click();
    EXPECT_TRUE(c->sourceEdit->text().isEmpty());
}

TEST_F(EncryptDialogTest, AFileDroppedOnTheSourceFieldFillsIt) {
    const fs::path dropped = root / "dropped file.txt";
    WriteBytes(dropped, "x");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(dropped))});
    // The field must accept the drag on entry; otherwise the drop that follows would not be taken.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->sourceEdit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->sourceEdit, &drop);
    EXPECT_EQ(c->sourceEdit->text(), Q(dropped));
}

// Names copied from old Windows media are CP1251 bytes, not UTF-8: the windows hand them to
// the cores as they are, and what comes back carries the very same bytes.
TEST_F(EncryptDialogTest, NamesThatAreNotUtf8RoundTripThroughBothWindows) {
    const std::string cp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2";  // "Привет"
    // The file and folder names are raw bytes that are not valid UTF-8; the checks compare paths
    // as bytes through platform::ToPath rather than as QStrings.
    const fs::path file = root / "in" / (cp1251 + ".txt");
    WriteBytes(file, "hello from 1998");
    const fs::path folder = root / ("\xc0\xeb\xfc\xe1\xee\xec");  // "Альбом"
    WriteBytes(folder / (cp1251 + ".txt"), "cp1251");
    // A single 0xFF byte is never valid UTF-8, so this name cannot be read as text in any part.
    WriteBytes(folder / "\xff", "stray byte");
    // A valid UTF-8 name beside the others, so both kinds of names must survive in one folder.
    WriteBytes(folder / "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt", "utf-8");
    const auto folderTree = Snapshot(folder);

    // A file dropped from a file manager arrives percent-encoded; the field keeps its bytes.
    QMimeData data;
    // The uri-list is built by hand, percent-encoding every byte but "/", so the raw name bytes
    // travel through the URL; each entry ends with CRLF.
    data.setData(
        "text/uri-list",
        "file://" + QByteArray::fromStdString(file.string()).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->sourceEdit, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->sourceEdit, &drop);
    // Converted back to a path so the comparison is of bytes, not of how the field displays them.
    EXPECT_EQ(platform::ToPath(c->sourceEdit->text()), file);

    const fs::path target = root / (cp1251 + ".enc");
    c->keyEdit->setText(Q(key));
    c->targetEdit->setText(Q(target));
    // The source is already in the field from the drop, so the other two fields are filled and
    // start is pressed directly instead of through Start.
    c->startButton->click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Шифрование завершено!"});
    EXPECT_EQ(platform::ToPath(c->targetEdit->text()), target);
    ASSERT_TRUE(fs::exists(target));

    // The second run switches to a folder source for the non-UTF-8 folder.
    choice->ChooseFolder(true);
    ui.Clear();
    Start(folder, key, root / "album.enc");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Шифрование завершено!"});

    // The decryption's output folder is itself given a non-UTF-8 name.
    const fs::path out = root / ("\xc2\xfb\xf5\xee\xe4");  // "Выход"
    EXPECT_EQ(DecryptThroughWindow(target, out), "Расшифровка завершена!");
    EXPECT_EQ(ReadWholeFile(out / (cp1251 + ".txt")), "hello from 1998");
    const fs::path back = root / "back";
    EXPECT_EQ(DecryptThroughWindow(root / "album.enc", back), "Расшифровка завершена!");
    // The whole decrypted tree, with the stray-byte and UTF-8 names, must match the snapshot taken
    // before encryption.
    EXPECT_EQ(Snapshot(back), folderTree);
}

// InstallEncryption is driven on a bare context and a fake command host, which records registered
// commands and counts list refreshes.
TEST(InstallEncryption, TheEncryptCommandShowsTheChoiceWindowWithoutWaitingAndRefreshes) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    EncryptChoiceDialog& choice = InstallEncryption(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Encrypt));
    // The Encrypt command is also registered among the commands that take a path.
    EXPECT_TRUE(host.pathCommands.count(platform::Command::Encrypt));
    EXPECT_EQ(choice.parentWidget(), &host.window);
    // Running the command shows the non-modal choice window and returns at once, so it is already
    // visible and one refresh has happened.
    host.commands[platform::Command::Encrypt]();
    EXPECT_TRUE(choice.isVisible());
    EXPECT_EQ(host.refreshes, 1);
    // The dialog closing refreshes the lists once more: a container may have appeared.
    test::OnNextModal();
    // OnNextModal is armed just before, because the dialog opened by next is modal; when it
    // closes, the host refreshes a second time.
    Child<QPushButton>(&choice, "nextButton")->click();
    EXPECT_EQ(host.refreshes, 2);
}

}  // namespace
}  // namespace vorn::operations
