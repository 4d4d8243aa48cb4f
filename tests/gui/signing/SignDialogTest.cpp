// The signing window: its controls, each check in its order with its message, beep and
// focus, the signature it writes, and how the main window opens it.
#include <QLabel>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/signing/Signing.h"
#include "operations/signing/ui/InstallSigning.h"
#include "operations/signing/ui/SignDialog.h"
#include "operations/verification/Verification.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadWholeFile;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// Builds a sign dialog on the shared container window fixture, with a report file to sign under
// root and the dialog's fields looked up by object name.
class SignDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        file = root / "docs/report.txt";
        WriteBytes(file, "quarterly figures\n");
        // The dialog is made after the report file exists.
        dialog = std::make_unique<SignDialog>(*context);
        fileEdit = Child<QLineEdit>(dialog.get(), "fileEdit");
        keyEdit = Child<QLineEdit>(dialog.get(), "keyEdit");
        passwordEdit = Child<QLineEdit>(dialog.get(), "passwordEdit");
        signButton = Child<QPushButton>(dialog.get(), "signButton");
        closeButton = Child<QPushButton>(dialog.get(), "closeButton");
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    // Fills the three fields; an empty path leaves its field empty rather than holding the text of
    // an empty path.
    void Fill(const fs::path& what, const fs::path& keyFile, const std::string& typed) {
        fileEdit->setText(what.empty() ? QString() : Q(what));
        keyEdit->setText(keyFile.empty() ? QString() : Q(keyFile));
        passwordEdit->setText(QString::fromStdString(typed));
    }

    fs::path file;
    std::unique_ptr<SignDialog> dialog;
    QLineEdit *fileEdit = nullptr, *keyEdit = nullptr, *passwordEdit = nullptr;
    QPushButton *signButton = nullptr, *closeButton = nullptr;
};

TEST_F(SignDialogTest, ControlsCaptionsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "SignDialog");
    EXPECT_EQ(dialog->windowTitle(), "Подпись");
    // The title bar shows no close button.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Child<QLabel>(dialog.get(), "fileLabel")->text(), "&Что подписать?");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "keyLabel")->text(), "&Подписать ключом:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "passwordLabel")->text(), "Пароль &к ключу:");
    EXPECT_EQ(Child<QPushButton>(dialog.get(), "browseFileButton")->text(), ":::");
    EXPECT_EQ(Child<QPushButton>(dialog.get(), "browseKeyButton")->text(), ":::");
    EXPECT_EQ(signButton->text(), "П&одписать");
    EXPECT_EQ(closeButton->text(), "&Закрыть");
    EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(fileEdit->text().isEmpty());
    EXPECT_EQ(keyEdit->text(), Q(key));  // the default key of the settings
    test::ExpectAccessibleNames(dialog.get());
    // Starting at fileEdit, the seven controls in the order Tab visits them.
    EXPECT_EQ(test::TabOrder(fileEdit, 7),
              QStringList({"fileEdit", "browseFileButton", "keyEdit", "browseKeyButton",
                           "passwordEdit", "signButton", "closeButton"}));
}

TEST_F(SignDialogTest, EachCheckInItsOrderWithItsMessageBeepAndFocus) {
    fs::create_directories(root / "folder");
    struct Case {
        const char* label;
        fs::path what, keyFile;
        std::string typed;
        const char* message;
        const char* focus;
    };
    // Cases follow the dialog's order of checks: a missing file is reported even with no key, so
    // the file comes before the key, and a bad key before the password.
    const std::vector<Case> cases = {
        {"nothing to sign", "", key, password, "Вы не указали что подписывать!", "fileEdit"},
        {"missing file", root / "none.txt", "", "", "Вы не указали что подписывать!", "fileEdit"},
        {"a folder", root / "folder", key, password, "Вы не указали что подписывать!", "fileEdit"},
        {"no key", file, "", password, "Файл ключа не существует!", "keyEdit"},
        {"missing key", file, root / "none.pky", password, "Файл ключа не существует!", "keyEdit"},
        {"wrong password (case counts)", file, key, "Correct horse battery",
         "Пароль неверный, попробуйте ещё раз.", "passwordEdit"},
        {"empty password", file, key, "", "Пароль неверный, попробуйте ещё раз.", "passwordEdit"},
        {"password outside CP1251", file, key, "пароль ✓", "Пароль неверный, попробуйте ещё раз.",
         "passwordEdit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // A fresh record per case, so exactly two calls are counted.
        ui.Clear();
        // Focus starts on the close button, so the focus check proves the dialog moved it.
        closeButton->setFocus();
        Fill(k.what, k.keyFile, k.typed);
        signButton->click();
        const auto calls = ui.Calls();
        // Each failure is a beep followed by its message, and nothing more.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, Kind::Beep);
        EXPECT_EQ(calls[1].text, k.message);
        EXPECT_EQ(dialog->focusWidget()->objectName(), k.focus);
        // A rejected password is also wiped from its field.
        if (std::string(k.focus) == "passwordEdit") {
            EXPECT_TRUE(passwordEdit->text().isEmpty());
        }
        // No failure writes a signature beside the file.
        EXPECT_FALSE(fs::exists(SignaturePath(file)));
    }
    // No check leaves anything behind in the scratch folder.
    EXPECT_TRUE(fs::is_empty(scratch));
}

TEST_F(SignDialogTest, SignsBesideTheFileAndTheSignatureVerifies) {
    // The signature of before is replaced after "Да" for it; "Нет" signs nothing.
    WriteBytes(SignaturePath(file), "an older signature");
    const std::string question =
        "Файл «" + SignaturePath(file).string() + "» уже существует. Заменить его?";
    // Nothing is queued, so the replace question is declined: no message follows and the older
    // signature stays.
    Fill(file, key, password);
    signButton->click();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(ReadWholeFile(SignaturePath(file)), "an older signature");
    ui.Clear();
    // This time the question is answered yes.
    ui.QueueAnswer(true);
    passwordEdit->setFocus();
    QTest::keyClick(passwordEdit, Qt::Key_Return);  // Enter signs
    const auto calls = ui.Calls();
    // The question, then a beep, then the success message.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, question);
    EXPECT_EQ(calls[1].kind, Kind::Beep);
    EXPECT_EQ(calls[2].text, "Подписано!");
    // After signing the password is wiped and the file path kept.
    EXPECT_TRUE(passwordEdit->text().isEmpty());
    EXPECT_EQ(fileEdit->text(), Q(file));

    // Checks the written signature against the file; ContentSame means the file still matches what
    // was signed.
    const VerifyResult r = VerifySignature(*api, {}, SignaturePath(file));
    EXPECT_EQ(r.outcome, VerifyOutcome::ContentSame);
    std::string owner;
    // The owner in the signature must equal the key's own user data.
    api->UserData(key, owner);
    EXPECT_EQ(r.lines.owner, owner);
    EXPECT_EQ(r.lines.fileName, "report.txt");
    EXPECT_TRUE(fs::is_empty(scratch));

    // Closing clears every field; showing again brings back the default key.
    dialog->reject();
    for (QLineEdit* e : {fileEdit, keyEdit, passwordEdit})
        EXPECT_TRUE(e->text().isEmpty());
    dialog->show();
    EXPECT_EQ(keyEdit->text(), Q(key));
}

TEST_F(SignDialogTest, ASignatureThatWouldReplaceTheFileIsRefused) {
    // A signature file chosen as the thing to sign.
    const fs::path self = root / "docs/old.fsig";
    WriteBytes(self, "keep me");
    Fill(self, key, password);
    signButton->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind at 0 tests that the message starts with the error text; the file itself is left as it
    // was.
    EXPECT_EQ(messages[0].rfind("Ошибка создания подписи!", 0), 0u) << messages[0];
    EXPECT_EQ(ReadWholeFile(self), "keep me");
}

TEST_F(SignDialogTest, BrowseButtonsUseTheirFilters) {
    std::vector<int> filters;
    // Stands in for the file chooser: records the filter index asked for and answers 1 with the
    // file, 2 with another key, and anything else with nothing.
    dialog->SetChooser([&](int index) {
        filters.push_back(index);
        return index == 1 ? Q(file) : index == 2 ? Q(otherKey) : QString();
    });
    Child<QPushButton>(dialog.get(), "browseFileButton")->click();
    Child<QPushButton>(dialog.get(), "browseKeyButton")->click();
    // The file button asks for filter 1, the key button for filter 2.
    EXPECT_EQ(filters, std::vector<int>({1, 2}));
    EXPECT_EQ(fileEdit->text(), Q(file));
    EXPECT_EQ(keyEdit->text(), Q(otherKey));
    // A cancelled chooser leaves the field as it was.
    dialog->SetChooser([](int) { return QString(); });
    Child<QPushButton>(dialog.get(), "browseFileButton")->click();
    EXPECT_EQ(fileEdit->text(), Q(file));
}

TEST(InstallSigning, TheSignCommandAndActionShowTheDialogModally) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    // Installs the Sign command on a fake host and returns the dialog, which is parented to the
    // host's window.
    SignDialog& dialog = InstallSigning(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Sign));
    EXPECT_EQ(dialog.parentWidget(), &host.window);
    bool shown = false;
    QString filled = "not shown";
    // Runs when the next modal window appears, noting whether it is this dialog and what its file
    // field holds.
    test::OnNextModal([&](QWidget* modal) {
        shown = modal == &dialog;
        filled = Child<QLineEdit>(modal, "fileEdit")->text();
    });
    host.commands[platform::Command::Sign]();
    EXPECT_TRUE(shown);
    // With no selection the file field opens empty.
    EXPECT_EQ(filled, "");
    // The command ends with one refresh of the host.
    EXPECT_EQ(host.refreshes, 1);
    // The command takes the file selected in the file list.
    host.selected = "/tmp/selected.txt";
    test::OnNextModal(
        [&](QWidget* modal) { filled = Child<QLineEdit>(modal, "fileEdit")->text(); });
    host.commands[platform::Command::Sign]();
    EXPECT_EQ(filled, "/tmp/selected.txt");

    QString file;
    test::OnNextModal([&](QWidget* modal) { file = Child<QLineEdit>(modal, "fileEdit")->text(); });
    // A path handed to the command fills the field in place of the selection.
    EXPECT_TRUE(host.RunPathCommand(platform::Command::Sign, "/tmp/report.txt"));
    EXPECT_EQ(file, "/tmp/report.txt");
}

}  // namespace
}  // namespace vorn::operations
