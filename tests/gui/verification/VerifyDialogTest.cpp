// The verification window: its controls, each outcome in its order with its message, beep,
// verdict lines and rows, and how the main window opens it.
#include <QGroupBox>
#include <QLabel>

#include "gui/ContainerWindowFixture.h"
#include "operations/encryption/Container.h"
#include "operations/signing/Signing.h"
#include "operations/verification/ui/InstallVerification.h"
#include "operations/verification/ui/VerifyDialog.h"
#include "platform/Cp1251.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadBytes;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

class VerifyDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        file = root / "docs/report.txt";
        WriteBytes(file, "quarterly figures\n");
        signature = Sign(file);
        dialog = std::make_unique<VerifyDialog>(*context);
        Edit1 = Child<QLineEdit>(dialog.get(), "Edit1");
        for (const char* name : {"StaticText1", "StaticText2", "StaticText3", "StaticText4"})
            rows.push_back(Child<QLabel>(dialog.get(), name));
        podpis = Child<QLabel>(dialog.get(), "podpis");
        sod = Child<QLabel>(dialog.get(), "sod");
        Button2 = Child<QPushButton>(dialog.get(), "Button2");
        Button3 = Child<QPushButton>(dialog.get(), "Button3");
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    fs::path Sign(const fs::path& what) {
        const SignResult r = SignFile(*api, {}, {what, key, password, "16.12.2026 10:00:00"});
        EXPECT_EQ(r.outcome, SignOutcome::Signed);
        return r.signature;
    }
    QStringList Rows() const {
        QStringList texts;
        for (QLabel* row : rows)
            texts << row->text();
        return texts;
    }

    fs::path file, signature;
    std::unique_ptr<VerifyDialog> dialog;
    QLineEdit* Edit1 = nullptr;
    std::vector<QLabel*> rows;  // StaticText1..4
    QLabel *podpis = nullptr, *sod = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr;
};

TEST_F(VerifyDialogTest, ControlsCaptionsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "TForm19");
    EXPECT_EQ(dialog->windowTitle(), "Проверка подписи");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Label1")->text(), "Выберите файл подписи:");
    EXPECT_EQ(Child<QPushButton>(dialog.get(), "Button1")->toolTip(), "выберите файл подписи");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "GroupBox1")->title(), " Информация о подписи ");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Panel1")->text(), "Кем подписано:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Panel2")->text(), "Дата подписи:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Panel3")->text(), "Подписан файл:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Panel4")->text(), "Печать:");
    EXPECT_EQ(Button2->text(), "Проверить");
    EXPECT_EQ(Button3->text(), "Закрыть");
    EXPECT_EQ(Rows(), QStringList({"", "", "", ""}));
    EXPECT_TRUE(podpis->text().isEmpty());
    EXPECT_TRUE(sod->text().isEmpty());
    // A row shows the signature's words as they are, never as markup.
    for (QLabel* row : rows)
        EXPECT_EQ(row->textFormat(), Qt::PlainText) << row->objectName();
    test::ExpectAccessibleNames(dialog.get());
    EXPECT_EQ(test::TabOrder(Edit1, 4), QStringList({"Edit1", "Button1", "Button2", "Button3"}));
}

TEST_F(VerifyDialogTest, EachOutcomeWithItsMessageVerdictsAndRows) {
    // A second signed file, changed afterwards; a third, moved away from its signature.
    const fs::path changed = root / "docs/changed.txt";
    WriteBytes(changed, "before");
    const fs::path changedSig = Sign(changed);
    WriteBytes(changed, "after");
    const fs::path gone = root / "docs/gone.txt";
    WriteBytes(gone, "soon elsewhere");
    const fs::path goneSig = Sign(gone);
    fs::remove(gone);
    std::string bytes = ReadBytes(signature);
    bytes[1 + 4 + 2] ^= 1;  // inside the check block
    const fs::path damaged = root / "docs/damaged.fsig";
    WriteBytes(damaged, bytes);
    std::string body = ReadBytes(signature);
    body.back() ^= 1;  // the body only: the check block still decides
    const fs::path bodyChanged = root / "docs/body.fsig";
    WriteBytes(body.empty() ? damaged : bodyChanged, body);
    fs::create_directories(root / "folder");

    std::string owner;
    api->UserData(key, owner);
    const QString ownerText = QString::fromStdString(platform::DecodeCp1251(owner));
    struct Case {
        const char* label;
        fs::path sig;
        std::vector<std::string> calls;  // "beep" or a message, in order
        const char* podpis;
        const char* sod;
        const char* fileRow;  // StaticText3, empty when the rows stay empty
        bool hints;           // the rows got their hints
    };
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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        // An earlier verdict must not stay beside this one.
        podpis->setText("stale");
        sod->setText("stale");
        Button3->setFocus();
        Edit1->setText(k.sig.empty() ? QString() : Q(k.sig));
        Button2->click();
        std::vector<std::string> calls;
        for (const auto& call : ui.Calls())
            calls.push_back(call.kind == Kind::Beep ? "beep" : call.text);
        EXPECT_EQ(calls, k.calls);
        const bool checked = !k.calls.empty() && k.calls[0] == "beep" && *k.podpis == '\0';
        if (checked) {
            EXPECT_EQ(dialog->focusWidget()->objectName(), "Edit1");
            continue;  // nothing was read: the fields stay as they were
        }
        EXPECT_EQ(podpis->text(), k.podpis);
        EXPECT_EQ(sod->text(), k.sod);
        EXPECT_EQ(rows[2]->text(), k.fileRow);
        if (*k.fileRow) {
            EXPECT_EQ(rows[0]->text(), ownerText);
            EXPECT_EQ(rows[1]->text(), "16.12.2026 10:00:00");
            EXPECT_EQ(rows[3]->text().size(), 32);
        }
        for (QLabel* row : rows)
            EXPECT_EQ(row->toolTip(), k.hints ? row->text() : QString()) << row->objectName();
    }
    // Only the check block decides the verdict, whatever the lines then hold.
    ui.Clear();
    Edit1->setText(Q(bodyChanged));
    Button2->click();
    EXPECT_EQ(podpis->text(), "Подпись верна!");
}

TEST_F(VerifyDialogTest, ARowShowsMarkupAndControlCharactersAsText) {
    const fs::path odd = root / "docs/<b>bold\x1b[2J.txt";
    WriteBytes(odd, "odd name");
    Edit1->setText(Q(Sign(odd)));
    Button2->click();
    EXPECT_EQ(sod->text(), "Содержимое файла не изменено.");
    EXPECT_EQ(rows[2]->text(), "<b>bold\\x1B[2J.txt");
}

TEST_F(VerifyDialogTest, ClosingClearsEverythingAndTheBrowseButtonFillsTheField) {
    Edit1->setText(Q(signature));
    Button2->click();
    ASSERT_EQ(podpis->text(), "Подпись верна!");
    dialog->reject();
    EXPECT_TRUE(Edit1->text().isEmpty());
    EXPECT_EQ(Rows(), QStringList({"", "", "", ""}));
    EXPECT_TRUE(podpis->text().isEmpty());
    EXPECT_TRUE(sod->text().isEmpty());

    dialog->SetChooser([&] { return Q(signature); });
    Child<QPushButton>(dialog.get(), "Button1")->click();
    EXPECT_EQ(Edit1->text(), Q(signature));
    dialog->SetChooser([] { return QString(); });
    Child<QPushButton>(dialog.get(), "Button1")->click();
    EXPECT_EQ(Edit1->text(), Q(signature));
}

TEST(InstallVerification, N13AndTheVerifyActionShowTheDialogModally) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    VerifyDialog& dialog = InstallVerification(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Verify));
    EXPECT_EQ(dialog.parentWidget(), &host.window);
    bool shown = false;
    test::OnNextModal([&](QWidget* modal) { shown = modal == &dialog; });
    host.commands[platform::Command::Verify]();
    EXPECT_TRUE(shown);

    QString path;
    test::OnNextModal([&](QWidget* modal) { path = Child<QLineEdit>(modal, "Edit1")->text(); });
    EXPECT_TRUE(host.RunPathCommand(platform::Command::Verify, "/tmp/report.fsig"));
    EXPECT_EQ(path, "/tmp/report.fsig");
}

}  // namespace
}  // namespace vorn::operations
