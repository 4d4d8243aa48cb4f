// The key creation window: its controls, every check in its order with its message, beep and
// focus, the written key, the result window, the visual keyboard, and a UI that keeps running.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui/BackgroundTask.h"
#include "gui/ContainerWindowFixture.h"
#include "operations/keycreation/KeyCreation.h"
#include "operations/keycreation/ui/InstallKeyCreation.h"
#include "operations/keycreation/ui/KeyCreateDialog.h"
#include "operations/keycreation/ui/KeyCreatedWindow.h"
#include "platform/Cp1251.h"
#include "service/KeyFile.h"

namespace vorn::operations {
namespace {

using test::Child;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// The controls are found once by object name. The pointers belong to the dialog and stay valid
// while it exists.
struct KeyCreateControls {
    explicit KeyCreateControls(QWidget* d)
        : keyLabelEdit(Child<QLineEdit>(d, "keyLabelEdit")),
          ownerNameEdit(Child<QLineEdit>(d, "ownerNameEdit")),
          emailEdit(Child<QLineEdit>(d, "emailEdit")),
          wwwEdit(Child<QLineEdit>(d, "wwwEdit")),
          keyFileEdit(Child<QLineEdit>(d, "keyFileEdit")),
          passwordEdit(Child<QLineEdit>(d, "passwordEdit")),
          repeatPasswordEdit(Child<QLineEdit>(d, "repeatPasswordEdit")),
          hidePasswordBox(Child<QCheckBox>(d, "hidePasswordBox")),
          keySizeCombo(Child<QComboBox>(d, "keySizeCombo")),
          strengthBar(Child<QProgressBar>(d, "strengthBar")),
          pages(Child<QTabWidget>(d, "pages")),
          browseKeyFileButton(Child<QPushButton>(d, "browseKeyFileButton")),
          createButton(Child<QPushButton>(d, "createButton")),
          closeButton(Child<QPushButton>(d, "closeButton")),
          keyboardButton(Child<QPushButton>(d, "keyboardButton")) {}
    QLineEdit *keyLabelEdit, *ownerNameEdit, *emailEdit, *wwwEdit, *keyFileEdit, *passwordEdit,
        *repeatPasswordEdit;
    QCheckBox* hidePasswordBox;
    QComboBox* keySizeCombo;
    QProgressBar* strengthBar;
    QTabWidget* pages;
    QPushButton *browseKeyFileButton, *createButton, *closeButton, *keyboardButton;
};

class KeyCreateDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        // Contact values are stored before the dialog is built, because empty email and web fields
        // are filled from them.
        store.WriteText(platform::settings::KeyContactEmail, "contact@example.org");
        store.WriteText(platform::settings::KeyContactWWW, "http://contact.example.org/");
        newKey = root / "new";
        dialog = std::make_unique<KeyCreateDialog>(*context);
        KeyCreateDialog::Windows windows;
        // This stands in for the save dialog. It records the folder it was offered and returns
        // `nextSave`, where an empty string acts as a cancel.
        windows.saveFile = [this](const QString& folder) {
            saveFolder = folder;
            return nextSave;
        };
        // This stands in for the result window. It counts calls and keeps the public half of the
        // pair for later checks.
        windows.result = [this](QWidget*, const RsaPairText& pair) {
            ++results;
            shownModulus = pair.publicModulus;
            shownExponent = pair.publicExponent;
        };
        dialog->SetWindows(windows);
        // The controls are looked up after `SetWindows` and before the dialog is shown.
        c = std::make_unique<KeyCreateControls>(dialog.get());
        dialog->show();
    }
    void TearDown() override {
        // The dialog was built from `*context`, so it goes before the base teardown.
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    void Fill(const QString& label, const QString& owner, const QString& mail, const QString& www,
              const QString& file, const QString& pw, const QString& again) {
        c->keyLabelEdit->setText(label);
        c->ownerNameEdit->setText(owner);
        c->emailEdit->setText(mail);
        c->wwwEdit->setText(www);
        nextSave = file;
        c->keyFileEdit->clear();
        // With no file, browse is not pressed, so the "no key file" check can be reached.
        if (!file.isEmpty())
            c->browseKeyFileButton->click();
        c->passwordEdit->setText(pw);
        c->repeatPasswordEdit->setText(again);
    }

    fs::path newKey;
    QString nextSave, saveFolder;
    int results = 0;
    std::string shownModulus, shownExponent;
    std::unique_ptr<KeyCreateDialog> dialog;
    std::unique_ptr<KeyCreateControls> c;
};

TEST_F(KeyCreateDialogTest, ControlsCaptionsHintsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "KeyCreateDialog");
    EXPECT_EQ(dialog->windowTitle(), "Создание персонального ключа");
    EXPECT_EQ(c->pages->currentIndex(), 0);
    EXPECT_EQ(c->pages->tabText(0), "Информация о владельце ключа");
    EXPECT_EQ(c->pages->tabText(1), "Создание ключа");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "ownerGroup")->title(),
              "> Пожалуйста, заполните эти поля <");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "passwordGroup")->title(), "> Пароль <");
    EXPECT_EQ(c->keyLabelEdit->toolTip(),
              "Метка для вашего ключа. Название вашего сертификата будет совпадать с введенной "
              "меткой");
    EXPECT_EQ(c->keyFileEdit->toolTip(), "Укажите имя и место для создаваемого ключа");
    EXPECT_TRUE(c->keyFileEdit->isReadOnly());
    EXPECT_EQ(c->passwordEdit->toolTip(),
              "Обратите внимание на регистр и языковую раскладку клавиатуры");
    EXPECT_EQ(c->keyboardButton->toolTip(), "Форма ввода пароля с помощью мыши");
    // The strength bar tops out at 128, and the strength test below expects its value to equal the
    // password length.
    EXPECT_EQ(c->strengthBar->maximum(), 128);
    // There are eight key sizes, and 512 is the one selected at first.
    EXPECT_EQ(c->keySizeCombo->count(), 8);
    EXPECT_EQ(c->keySizeCombo->currentText(), "512");
    EXPECT_EQ(c->hidePasswordBox->text(), "Скрывать &текст");
    EXPECT_TRUE(c->hidePasswordBox->isChecked());
    EXPECT_EQ(c->passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->repeatPasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->createButton->text(), "С&оздать");
    EXPECT_EQ(c->closeButton->text(), "&Закрыть");
    test::ExpectAccessibleNames(dialog.get());
    EXPECT_EQ(test::TabOrder(c->keyLabelEdit, 4),
              QStringList({"keyLabelEdit", "ownerNameEdit", "emailEdit", "wwwEdit"}));
}

// Each case fills everything up to one check and breaks that one. The first case leaves both name
// and label empty and expects the name's message, which shows that the name is checked before the
// label. After those two come the file, the password, its repetition, a match that is
// case-sensitive, a minimum of 12 characters, and the Windows-1251 test.
TEST_F(KeyCreateDialogTest, EachCheckInItsOrderWithItsMessageBeepAndFocus) {
    const QString file = Q(newKey);
    const QString good = "twelve chars";
    const struct {
        const char* label;
        QString keyLabel, owner, file, pw, again;
        const char* message;
        const char* focus;
    } cases[] = {
        {"name and label empty", "", "", file, good, good, "Введите ваше имя!", "ownerNameEdit"},
        {"label empty", "", "Иван", file, good, good, "Введите метку ключа!", "keyLabelEdit"},
        {"no key file", "work", "Иван", "", good, good, "Укажите имя файла ключа!",
         "browseKeyFileButton"},
        {"no password", "work", "Иван", file, "", "", "Отсутствует пароль!", "passwordEdit"},
        {"no repetition", "work", "Иван", file, good, "", "Отсутствует пароль!",
         "repeatPasswordEdit"},
        {"letter case differs", "work", "Иван", file, good, "Twelve chars",
         "Пароль не совпадает. Проверьте правильность набора и повтора.", "repeatPasswordEdit"},
        {"eleven characters", "work", "Иван", file, "eleven char", "eleven char",
         "Недопустимая длина пароля! (не менее 12 символов)", "passwordEdit"},
        {"a character a key cannot hold", "work", "名", file, good, good,
         "Символ «名» не может храниться в ключе: ключ хранит тексты в кодировке Windows-1251.",
         "ownerNameEdit"},
    };
    // For every case the dialog gives exactly one message and then a beep. Focus goes to the
    // control at fault, no .pky is written, no result is shown, and the dialog stays open.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        // Email and web are left blank in every case, because they are filled from the settings
        // and not refused.
        Fill(k.keyLabel, k.owner, "", "", k.file, k.pw, k.again);
        c->createButton->click();
        const auto calls = ui.Calls();
        // `ASSERT` keeps `calls[1]` from being read when fewer than two calls were recorded.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, Kind::Message);
        EXPECT_EQ(calls[0].text, k.message);
        EXPECT_EQ(calls[1].kind, Kind::Beep);
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), k.focus);
        // The written key is the chosen path with ".pky" added, as the extension test shows.
        EXPECT_FALSE(fs::exists(newKey.string() + ".pky"));
        EXPECT_EQ(results, 0);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(KeyCreateDialogTest, EmptyContactsAreFilledEvenWhenTheKeyPathIsMissing) {
    Fill("work", "Иван", "", "", "", "twelve chars", "twelve chars");
    c->createButton->click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Укажите имя файла ключа!"});
    EXPECT_EQ(c->emailEdit->text(), "contact@example.org");
    EXPECT_EQ(c->wwwEdit->text(), "http://contact.example.org/");
}

TEST_F(KeyCreateDialogTest, TheChosenNameGetsItsExtensionOnce) {
    const struct {
        QString chosen, field;
    } cases[] = {
        {"/x/key", "/x/key.pky"},
        {"/x/key.pky", "/x/key.pky"},
        {"/x/key.PKY", "/x/key.PKY.pky"},
        {"", "/earlier.pky"},
    };
    // ".pky" is added unless the name already ends with it in exactly that case, so ".PKY" gets a
    // second extension. An empty choice keeps what the field held before.
    for (const auto& k : cases) {
        nextSave = k.chosen;
        c->keyFileEdit->setText("/earlier.pky");
        c->browseKeyFileButton->click();
        EXPECT_EQ(c->keyFileEdit->text(), k.field);
    }
    EXPECT_EQ(saveFolder, Q(scratch));
}

TEST_F(KeyCreateDialogTest, CreateWritesTheKeyShowsThePairAndCloses) {
    Fill("work", "Иван Петров", "ivan@example.org", "", Q(newKey), "пароль с пробелом",
         "пароль с пробелом");
    c->createButton->click();
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    const fs::path written = newKey.string() + ".pky";
    // The key is read back with the built-in passphrase, the same one the later test uses to check
    // a replaced key.
    service::KeyFileReading reading =
        service::ReadKeyFile(test::ReadWholeFile(written), service::kBuiltInKeyFilePassphrase);
    ASSERT_EQ(reading.status, service::KeyFileStatus::Ok);
    // The name and password are stored as Windows-1251 bytes, while the ASCII label and email
    // compare as they are.
    EXPECT_EQ(reading.fields.name, platform::EncodeCp1251("Иван Петров"));
    EXPECT_EQ(reading.fields.label, "work");
    EXPECT_EQ(reading.fields.email, "ivan@example.org");
    // The web address comes from the stored contact, since `Fill` left it empty.
    EXPECT_EQ(reading.fields.www, "http://contact.example.org/");
    EXPECT_EQ(reading.fields.type, "RSA");
    EXPECT_EQ(reading.fields.password, platform::EncodeCp1251("пароль с пробелом"));
    // Only the permission bits are compared: owner read and write, with nothing for group or
    // others.
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(shownModulus.size(), 64u);
    EXPECT_EQ(shownExponent.size(), 4u);
    // A successful creation closes the dialog and empties every field, the key path included.
    EXPECT_FALSE(dialog->isVisible());
    for (QLineEdit* field : {c->keyLabelEdit, c->ownerNameEdit, c->emailEdit, c->wwwEdit,
                             c->keyFileEdit, c->passwordEdit, c->repeatPasswordEdit})
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName();
    // The scratch folder must hold nothing after the key is written.
    EXPECT_TRUE(fs::is_empty(scratch));
}

// Replacing a key loses every container made for it: asked for that file, naming the cost.
TEST_F(KeyCreateDialogTest, AnExistingKeyIsReplacedOnlyAfterAQuestionNamingTheCost) {
    const fs::path written = newKey.string() + ".pky";
    test::WriteBytes(written, "the old key");
    const std::string question = "Ключ «" + written.string() +
                                 "» уже существует. Заменить его новым ключом?\n\nКаждый "
                                 "контейнер, зашифрованный для прежнего ключа, открывается "
                                 "только им: после замены эти контейнеры нельзя будет "
                                 "расшифровать.";
    Fill("work", "Иван", "", "", Q(newKey), "twelve chars", "twelve chars");
    // The first question is declined. The old file must stay byte for byte, and the dialog must
    // stay open with focus on browse.
    ui.QueueAnswer(false);
    c->createButton->click();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(test::ReadWholeFile(written), "the old key");
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(dialog->isVisible());
    // The field now shows the name with its ".pky" added.
    EXPECT_EQ(c->keyFileEdit->text(), Q(written));
    EXPECT_EQ(dialog->focusWidget()->objectName(), "browseKeyFileButton");

    ui.Clear();
    // The same click with the question accepted: the same question is asked, and this time the key
    // is written over the old file.
    ui.QueueAnswer(true);
    c->createButton->click();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
    EXPECT_EQ(service::ReadKeyFile(test::ReadWholeFile(written), service::kBuiltInKeyFilePassphrase)
                  .status,
              service::KeyFileStatus::Ok);
    EXPECT_EQ(results, 1);
}

TEST_F(KeyCreateDialogTest, AKeyThatCannotBeWrittenIsReportedAndTheFieldsStay) {
    // The parent folder does not exist, so writing fails after every check has passed.
    Fill("work", "Иван", "", "", Q(root / "no such folder" / "k"), "twelve chars", "twelve chars");
    c->createButton->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // `rfind` at position 0 is a prefix test: the message must start with this text, followed by
    // details.
    EXPECT_EQ(messages[0].rfind("Ключ не создан: не удалось записать файл", 0), 0u) << messages[0];
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(c->ownerNameEdit->text(), "Иван");
    EXPECT_EQ(c->passwordEdit->text(), "twelve chars");
    EXPECT_EQ(dialog->focusWidget()->objectName(), "browseKeyFileButton");
}

TEST_F(KeyCreateDialogTest, ShowingAgainClearsTheOwnerAndPasswordsOnTheFirstPage) {
    Fill("work", "Иван", "a@b", "w", Q(newKey), "twelve chars", "twelve chars");
    c->pages->setCurrentIndex(1);
    // The box starts checked, so one click shows the passwords in the clear.
    c->hidePasswordBox->click();  // the passwords shown in the clear
    ASSERT_EQ(c->passwordEdit->echoMode(), QLineEdit::Normal);
    dialog->hide();
    dialog->show();
    EXPECT_EQ(c->pages->currentIndex(), 0);
    // A new opening hides what is typed again, whatever the last one showed.
    EXPECT_TRUE(c->hidePasswordBox->isChecked());
    EXPECT_EQ(c->passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->repeatPasswordEdit->echoMode(), QLineEdit::Password);
    for (QLineEdit* field : {c->keyLabelEdit, c->ownerNameEdit, c->emailEdit, c->wwwEdit,
                             c->passwordEdit, c->repeatPasswordEdit})
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName();
    // A new opening puts focus on the label field.
    EXPECT_EQ(dialog->focusWidget(), c->keyLabelEdit);
}

TEST_F(KeyCreateDialogTest, EnterMovesOnHideShowsAndStrengthFollowsTheLength) {
    c->keyLabelEdit->setFocus();
    // Return and Enter each move focus to the next field without closing the dialog.
    QTest::keyClick(c->keyLabelEdit, Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), c->ownerNameEdit);
    QTest::keyClick(c->ownerNameEdit, Qt::Key_Enter);
    EXPECT_EQ(dialog->focusWidget(), c->emailEdit);
    EXPECT_TRUE(dialog->isVisible());

    c->hidePasswordBox->click();
    EXPECT_EQ(c->passwordEdit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(c->repeatPasswordEdit->echoMode(), QLineEdit::Normal);
    c->hidePasswordBox->click();
    EXPECT_EQ(c->passwordEdit->echoMode(), QLineEdit::Password);

    const struct {
        int length;
        QColor colour;
    } steps[] = {{4, Qt::red},
                 {9, QColor(0x80, 0, 0x80)},
                 {13, QColor(0x80, 0, 0)},
                 {16, QColor(0, 0x80, 0)},
                 {2, QColor(0, 0x80, 0)}};
    for (const auto& s : steps) {
        c->passwordEdit->setText(QString(s.length, 'x'));
        EXPECT_EQ(c->passwordEdit->palette().color(QPalette::Text), s.colour) << s.length;
        QTRY_COMPARE_WITH_TIMEOUT(c->strengthBar->value(), s.length, 5000);
    }
}

TEST_F(KeyCreateDialogTest, TheVisualKeyboardTypesIntoBothPasswordFields) {
    dialog->SetWindows({{}, {}, {}});  // the real keyboard
    c->passwordEdit->setText("typed before");
    // The callback runs on the keyboard once it opens modally. It clicks three keys, then waits
    // 450 ms with events processed, so the copy ticks can reach both fields.
    test::OnNextModal([](QWidget* keyboard) {
        EXPECT_EQ(keyboard->objectName(), "VisualKeyboardDialog");
        for (const char* key : {"keyA", "keySpace", "key1"})
            Child<QPushButton>(keyboard, key)->click();
        QTest::qWait(450);
    });
    c->keyboardButton->click();
    // What was typed before is replaced, not appended to, and both password fields get the same
    // text.
    EXPECT_EQ(c->passwordEdit->text(), "A 1");
    EXPECT_EQ(c->repeatPasswordEdit->text(), "A 1");
}

TEST_F(KeyCreateDialogTest, TheWindowKeepsRunningWhileThePairIsMade) {
    // The worker holds the first prime until the UI thread has handled a timer: a window
    // that waited on the work would never get there.
    std::atomic<bool> uiTicked{false};
    // The timer runs on the UI thread, so `uiTicked` only becomes true while that thread handles
    // events.
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { uiTicked = true; });
    bool sawTick = false;
    KeyCreationRequest request;
    request.keyFile = newKey;
    request.name = "n";
    request.label = "l";
    request.password = crypto::Secret::CopyOf("twelve chars");
    request.repeated = crypto::Secret::CopyOf("twelve chars");
    heartbeat.start();
    // The worker runs through `BackgroundTask::Run`. The heartbeat can only fire if `Run` keeps
    // events flowing on this thread while it waits.
    platform::BackgroundTask::Run(wait, [&](platform::TaskProgress&) {
        KeyCreationHooks hooks;
        // At each prime the flag is cleared and the worker waits up to 3000 × 5 ms, which is 15 s,
        // for a tick. Returning true lets the creation go on.
        hooks.onPrime = [&](unsigned) {
            uiTicked = false;
            for (int i = 0; i < 3000 && !uiTicked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The flag is sticky, so one tick seen at any prime is enough.
            sawTick = sawTick || uiTicked;
            return true;
        };
        return CreateKey(*api, request, hooks).outcome;
    });
    EXPECT_TRUE(sawTick);
}

TEST_F(KeyCreateDialogTest, TheCreateKeyCommandOpensTheDialog) {
    test::FakeCommandHost host;
    // `InstallKeyCreation` returns the dialog it registered for the create-key command.
    KeyCreateDialog& installed = InstallKeyCreation(*context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::CreateKey));
    bool opened = false;
    test::OnNextModal([&](QWidget* w) { opened = w == &installed; });
    // Running the command must open exactly the installed dialog as the next modal window.
    host.commands[platform::Command::CreateKey]();
    EXPECT_TRUE(opened);
}

TEST(KeyCreatedWindowTest, ShowsTheFixedTextsAndThePair) {
    // Each of the four values is shown as given. The modulus appears in both the public and the
    // private field.
    RsaPairText pair;
    pair.publicExponent = "6500";
    pair.publicModulus = "AB";
    pair.privateExponent = "CD";
    pair.privateModulus = "AB";
    KeyCreatedWindow window(pair);
    EXPECT_EQ(window.objectName(), "KeyCreatedWindow");
    EXPECT_EQ(window.windowTitle(), "Поздравляем!");
    EXPECT_EQ(Child<QLineEdit>(&window, "publicExponentEdit")->text(), "6500");
    EXPECT_EQ(Child<QLineEdit>(&window, "publicModulusEdit")->text(), "AB");
    EXPECT_EQ(Child<QLineEdit>(&window, "privateExponentEdit")->text(), "CD");
    EXPECT_EQ(Child<QLineEdit>(&window, "privateModulusEdit")->text(), "AB");
    EXPECT_EQ(Child<QLabel>(&window, "cipherValue")->text(), "AES/RijnDael/RSA");
    EXPECT_EQ(Child<QLabel>(&window, "signatureValue")->text(), "RSA/MD5");
    EXPECT_EQ(Child<QLabel>(&window, "doneLabel")->text(), "Создание ключа успешно завершено!");
    test::ExpectAccessibleNames(&window);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vorn::operations
