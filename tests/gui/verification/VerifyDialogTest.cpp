// The verification window: its controls, each outcome in its order with its message, beep,
// verdict lines and rows, and how the main window opens it.
#include <QGroupBox>
#include <QLabel>

#include "gui/ContainerWindowFixture.h"
#include "operations/container/Container.h"
#include "operations/signing/Signing.h"
#include "operations/verification/ui/InstallVerification.h"
#include "operations/verification/ui/VerifyDialog.h"
#include "platform/Cp1251.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadWholeFile;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// Fixture: one signed file under the sandbox root and a shown VerifyDialog, with its controls
// fetched by object name, so each test drives the dialog through its own widgets.
class VerifyDialogTest : public test::ContainerWindowTest {
  protected:
    // The signature is made before the dialog exists, so every test starts with a valid signature
    // on disk. The four value labels are collected in signer, date, signed file, seal order, and
    // Rows() and rows[0] to rows[3] rely on that order.
    void SetUp() override {
        ContainerWindowTest::SetUp();
        file = root / "docs/report.txt";
        WriteBytes(file, "quarterly figures\n");
        signature = Sign(file);
        dialog = std::make_unique<VerifyDialog>(*context);
        signatureEdit = Child<QLineEdit>(dialog.get(), "signatureEdit");
        for (const char* name : {"signerValue", "signedAtValue", "signedFileValue", "sealValue"})
            rows.push_back(Child<QLabel>(dialog.get(), name));
        verdictLabel = Child<QLabel>(dialog.get(), "verdictLabel");
        contentLabel = Child<QLabel>(dialog.get(), "contentLabel");
        verifyButton = Child<QPushButton>(dialog.get(), "verifyButton");
        closeButton = Child<QPushButton>(dialog.get(), "closeButton");
        dialog->show();
    }
    // The dialog is destroyed before the base fixture tears down, because it was built from the
    // base's context.
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    // Signs with the sandbox key and password at a fixed date string, which is exactly the text
    // the date row is later expected to show. A failed signing is only flagged by the EXPECT, and
    // the returned path is still handed back.
    fs::path Sign(const fs::path& what) {
        const SignResult r = SignFile(
            *api, {}, {what, key, crypto::Secret::CopyOf(password), "16.12.2026 10:00:00"});
        EXPECT_EQ(r.outcome, SignOutcome::Signed);
        return r.signature;
    }
    // Joins the four row texts in signer, date, file, seal order, so an untouched dialog equals
    // four empty strings.
    QStringList Rows() const {
        QStringList texts;
        for (QLabel* row : rows)
            texts << row->text();
        return texts;
    }

    fs::path file, signature;
    std::unique_ptr<VerifyDialog> dialog;
    QLineEdit* signatureEdit = nullptr;
    std::vector<QLabel*> rows;  // signer, date, signed file, seal
    QLabel *verdictLabel = nullptr, *contentLabel = nullptr;
    QPushButton *verifyButton = nullptr, *closeButton = nullptr;
};

// Captions, the blank first state, plain-text rows and the tab order of the dialog as first built.
TEST_F(VerifyDialogTest, ControlsCaptionsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "VerifyDialog");
    EXPECT_EQ(dialog->windowTitle(), "Проверка подписи");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "signatureLabel")->text(), "&Выберите файл подписи:");
    EXPECT_EQ(Child<QPushButton>(dialog.get(), "browseSignatureButton")->toolTip(),
              "выберите файл подписи");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "infoGroup")->title(), " Информация о подписи ");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "signerLabel")->text(), "Кем подписано:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "signedAtLabel")->text(), "Дата подписи:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "signedFileLabel")->text(), "Подписан файл:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "sealLabel")->text(), "Печать:");
    EXPECT_EQ(verifyButton->text(), "&Проверить");
    EXPECT_EQ(closeButton->text(), "&Закрыть");
    EXPECT_EQ(Rows(), QStringList({"", "", "", ""}));
    EXPECT_TRUE(verdictLabel->text().isEmpty());
    EXPECT_TRUE(contentLabel->text().isEmpty());
    // A row shows the signature's words as they are, never as markup.
    for (QLabel* row : rows)
        EXPECT_EQ(row->textFormat(), Qt::PlainText) << row->objectName();
    test::ExpectAccessibleNames(dialog.get());
    // Four focus stops are walked from the signature field, and they must end at the close button.
    EXPECT_EQ(
        test::TabOrder(signatureEdit, 4),
        QStringList({"signatureEdit", "browseSignatureButton", "verifyButton", "closeButton"}));
}

TEST_F(VerifyDialogTest, EachOutcomeWithItsMessageVerdictsAndRows) {
    // A second signed file, changed afterwards; a third, moved away from its signature.
    const fs::path changed = root / "docs/changed.txt";
    // Signed while it holds "before" and then overwritten, so the signature still verifies but the
    // content check must report a change.
    WriteBytes(changed, "before");
    const fs::path changedSig = Sign(changed);
    WriteBytes(changed, "after");
    const fs::path gone = root / "docs/gone.txt";
    WriteBytes(gone, "soon elsewhere");
    const fs::path goneSig = Sign(gone);
    // Only the signature remains after this, so the dialog cannot find the file it names.
    fs::remove(gone);
    // A copy of the good signature with one bit flipped; the dialog must call this one damaged.
    std::string bytes = ReadWholeFile(signature);
    bytes[1 + 4 + 2] ^= 1;  // inside the check block
    const fs::path damaged = root / "docs/damaged.fsig";
    WriteBytes(damaged, bytes);
    // A second copy with its final byte flipped, used after the table to show that a changed body
    // leaves the verdict alone.
    std::string body = ReadWholeFile(signature);
    body.back() ^= 1;  // the body only: the check block still decides
    const fs::path bodyChanged = root / "docs/body.fsig";
    WriteBytes(body.empty() ? damaged : bodyChanged, body);
    // A path that exists but is a folder must be refused like a missing file.
    fs::create_directories(root / "folder");

    // The signer row is expected to hold the key's user data, converted with DecodeCp1251 into the
    // text the label shows.
    std::string owner;
    api->UserData(key, owner);
    const QString ownerText = QString::fromStdString(platform::DecodeCp1251(owner));
    // calls records the user-interface calls in order. An empty fileRow means the rows are not
    // compared with signature data.
    struct Case {
        const char* label;
        fs::path sig;
        std::vector<std::string> calls;  // "beep" or a message, in order
        const char* verdict;
        const char* content;
        const char* fileRow;  // signedFileValue, empty when the rows stay empty
        bool hints;           // the rows got their hints
    };
    // The three selection errors come first, then the damaged signature, then the three readable
    // outcomes. In the moved-file case the message comes before the beep, the reverse of the error
    // cases.
    const std::vector<Case> cases = {
        {"no file", "", {"beep", "Файл подписи не выбран либо не существует!"}, "", "", "", false},
        {"missing file",
         root / "none.fsig",
         {"beep", "Файл подписи не выбран либо не существует!"},
         "",
         "",
         "",
         false},
        {"a folder",
         root / "folder",
         {"beep", "Файл подписи не выбран либо не существует!"},
         "",
         "",
         "",
         false},
        {"damaged check block",
         damaged,
         {"beep", "Файл подписи поврежден либо испорчен!"},
         "Подпись испорчена!",
         "",
         "",
         false},
        {"intact and unchanged",
         signature,
         {},
         "Подпись верна!",
         "Содержимое файла не изменено.",
         "report.txt",
         true},
        {"file changed after signing",
         changedSig,
         {},
         "Подпись верна!",
         "Содержимое файла изменено!",
         "changed.txt",
         true},
        {"signed file moved away",
         goneSig,
         {"Не найден файл-оригинал! gone.txt", "beep"},
         "Подпись верна!",
         "",
         "gone.txt",
         false},
    };
    // Each case starts from a cleared call record, stale labels and focus on Close. This way the
    // test sees only what this click changed, and whether focus was moved.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        // An earlier verdict must not stay beside this one.
        verdictLabel->setText("stale");
        contentLabel->setText("stale");
        closeButton->setFocus();
        // An empty path leaves the field blank instead of holding the text of an empty path.
        signatureEdit->setText(k.sig.empty() ? QString() : Q(k.sig));
        verifyButton->click();
        // Beeps become "beep" and every other call becomes its text, so one vector comparison
        // checks both order and wording.
        std::vector<std::string> calls;
        for (const auto& call : ui.Calls())
            calls.push_back(call.kind == Kind::Beep ? "beep" : call.text);
        EXPECT_EQ(calls, k.calls);
        // A case counts as refused before reading when it starts with a beep and has no verdict.
        // For "no file" this is true; for "damaged check block" the verdict is set, so it is
        // false; for "signed file moved away" the first call is a message, so it is false.
        const bool checked = !k.calls.empty() && k.calls[0] == "beep" && *k.verdict == '\0';
        if (checked) {
            // Focus goes from Close back to the signature field, where the path has to be
            // corrected.
            EXPECT_EQ(dialog->focusWidget()->objectName(), "signatureEdit");
            continue;  // nothing was read: the fields stay as they were
        }
        // In every other case the stale text must be replaced, even by an empty content line, as
        // in the damaged and moved cases.
        EXPECT_EQ(verdictLabel->text(), k.verdict);
        EXPECT_EQ(contentLabel->text(), k.content);
        EXPECT_EQ(rows[2]->text(), k.fileRow);
        // Only cases that name a signed file check the other rows. The seal row is compared only
        // by its length, 32 characters.
        if (*k.fileRow) {
            EXPECT_EQ(rows[0]->text(), ownerText);
            EXPECT_EQ(rows[1]->text(), "16.12.2026 10:00:00");
            EXPECT_EQ(rows[3]->text().size(), 32);
        }
        // The rows' tool tips equal their text only in the two fully verified cases. Elsewhere
        // they are empty, even in the moved case where the rows are filled.
        for (QLabel* row : rows)
            EXPECT_EQ(row->toolTip(), k.hints ? row->text() : QString()) << row->objectName();
    }
    // Only the check block decides the verdict, whatever the lines then hold.
    ui.Clear();
    signatureEdit->setText(Q(bodyChanged));
    verifyButton->click();
    EXPECT_EQ(verdictLabel->text(), "Подпись верна!");
}

// The file name holds an HTML tag and an escape byte. The row must show the tag literally and the
// escape byte spelled out, so neither markup nor a control code reaches the label.
TEST_F(VerifyDialogTest, ARowShowsMarkupAndControlCharactersAsText) {
    const fs::path odd = root / "docs/<b>bold\x1b[2J.txt";
    WriteBytes(odd, "odd name");
    signatureEdit->setText(Q(Sign(odd)));
    verifyButton->click();
    EXPECT_EQ(contentLabel->text(), "Содержимое файла не изменено.");
    // The expected text is a C++ literal with an escaped backslash: the label shows the four
    // characters \x1B in place of the raw byte.
    EXPECT_EQ(rows[2]->text(), "<b>bold\\x1B[2J.txt");
}

TEST_F(VerifyDialogTest, ClosingClearsEverythingAndTheBrowseButtonFillsTheField) {
    signatureEdit->setText(Q(signature));
    verifyButton->click();
    ASSERT_EQ(verdictLabel->text(), "Подпись верна!");
    // Closing through reject empties the field, the rows and both verdict lines, so the dialog
    // opens blank next time.
    dialog->reject();
    EXPECT_TRUE(signatureEdit->text().isEmpty());
    EXPECT_EQ(Rows(), QStringList({"", "", "", ""}));
    EXPECT_TRUE(verdictLabel->text().isEmpty());
    EXPECT_TRUE(contentLabel->text().isEmpty());

    // SetChooser supplies the path the browse button uses, and a returned path replaces the
    // field's text.
    dialog->SetChooser([&] { return Q(signature); });
    Child<QPushButton>(dialog.get(), "browseSignatureButton")->click();
    EXPECT_EQ(signatureEdit->text(), Q(signature));
    // An empty return leaves the field as it was.
    dialog->SetChooser([] { return QString(); });
    Child<QPushButton>(dialog.get(), "browseSignatureButton")->click();
    EXPECT_EQ(signatureEdit->text(), Q(signature));
}

// InstallVerification registers the Verify command on the host and parents the dialog to the host
// window. Running the command must open that same dialog modally.
TEST(InstallVerification, TheVerifyCommandAndActionShowTheDialogModally) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    VerifyDialog& dialog = InstallVerification(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Verify));
    EXPECT_EQ(dialog.parentWidget(), &host.window);
    bool shown = false;
    // The callback records whether the modal widget that appears is this dialog.
    test::OnNextModal([&](QWidget* modal) { shown = modal == &dialog; });
    host.commands[platform::Command::Verify]();
    EXPECT_TRUE(shown);

    QString path;
    // A path command opens the dialog with the path already in the signature field, read while the
    // modal is up.
    test::OnNextModal(
        [&](QWidget* modal) { path = Child<QLineEdit>(modal, "signatureEdit")->text(); });
    EXPECT_TRUE(host.RunPathCommand(platform::Command::Verify, "/tmp/report.fsig"));
    EXPECT_EQ(path, "/tmp/report.fsig");
}

}  // namespace
}  // namespace vorn::operations
