// The decryption window: its controls, every outcome in the order it is checked with its
// message and focus, the statistics, armour, refused entries, and stopping.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/decryption/ui/DecryptDialog.h"
#include "operations/decryption/ui/InstallDecryption.h"
#include "operations/encryption/ContainerFixture.h"
#include "operations/encryption/Encryption.h"
#include "service/UuCodec.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadBytes;
using test::TreeOf;
using test::WriteBytes;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

struct DecryptControls {
    explicit DecryptControls(QWidget* d)
        : e1(Child<QLineEdit>(d, "e1")),
          e2(Child<QLineEdit>(d, "e2")),
          e3(Child<QLineEdit>(d, "e3")),
          e4(Child<QLineEdit>(d, "e4")),
          cb1(Child<QCheckBox>(d, "cb1")),
          cb2(Child<QCheckBox>(d, "cb2")),
          Label8(Child<QLabel>(d, "Label8")),
          Label9(Child<QLabel>(d, "Label9")),
          Label10(Child<QLabel>(d, "Label10")),
          panel1(Child<QLabel>(d, "statusBar1Panel1")),
          FlatButton1(Child<QPushButton>(d, "FlatButton1")),
          FlatButton2(Child<QPushButton>(d, "FlatButton2")),
          FlatButton3(Child<QPushButton>(d, "FlatButton3")),
          Button1(Child<QPushButton>(d, "Button1")),
          Button2(Child<QPushButton>(d, "Button2")) {}
    QLineEdit *e1, *e2, *e3, *e4;
    QCheckBox *cb1, *cb2;
    QLabel *Label8, *Label9, *Label10, *panel1;
    QPushButton *FlatButton1, *FlatButton2, *FlatButton3, *Button1, *Button2;
};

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
        dialog->SetChoosers({{}, [this](const QString& title) {
                                 folderTitle = title;
                                 return nextFolder;
                             }});
        c = std::make_unique<DecryptControls>(dialog.get());
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    fs::path Altered(const std::string& name, const std::function<void(std::string&)>& change) {
        std::string bytes = ReadBytes(container);
        change(bytes);
        const fs::path p = root / name;
        WriteBytes(p, bytes);
        return p;
    }

    // Fills the fields (the folder through its browse button, as the field is read-only).
    void Fill(const fs::path& from, const fs::path& keyFile, const fs::path& folder,
              const std::string& typed) {
        c->e1->setText(from.empty() ? QString() : Q(from));
        c->e2->setText(keyFile.empty() ? QString() : Q(keyFile));
        nextFolder = folder.empty() ? QString() : Q(folder);
        c->FlatButton3->click();
        c->e4->setText(QString::fromStdString(typed));
    }

    fs::path source, container, out;
    QString folderTitle, nextFolder;
    std::unique_ptr<DecryptDialog> dialog;
    std::unique_ptr<DecryptControls> c;
};

TEST_F(DecryptDialogTest, ControlsCaptionsHintsAndFirstState) {
    EXPECT_EQ(dialog->objectName(), "TForm16");
    EXPECT_EQ(dialog->windowTitle(), "Расшифровка");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "GroupBox1")->title(), " Параметры расшифровки ");
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "GroupBox2")->title(), " Статистика ");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Label1")->text(), "Выберите файл для расшифровки:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Label2")->text(), "Выберите свой персональный ключ:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Label3")->text(),
              "Укажите путь для сохранения информации:");
    EXPECT_EQ(Child<QLabel>(dialog.get(), "Label4")->text(), "Введите пароль к своему ключу:");
    EXPECT_EQ(c->e1->toolTip(), "Выберите файл-источник (*.ASC или *.ENC)");
    EXPECT_EQ(c->FlatButton1->toolTip(), "Выберите файл-источник (*.ASC или *.ENC)");
    EXPECT_TRUE(c->e3->isReadOnly());
    EXPECT_EQ(c->e4->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->cb1->text(), "Удалять оригинал");
    EXPECT_EQ(c->cb2->text(), "Форсировать ACS");
    EXPECT_FALSE(c->cb1->isChecked());
    EXPECT_FALSE(c->cb2->isChecked());
    EXPECT_EQ(c->Button1->text(), "Старт!");
    EXPECT_EQ(c->Button2->text(), "Закрыть");
    EXPECT_EQ(c->e2->text(), Q(key));
    test::ExpectAccessibleNames(dialog.get());
    EXPECT_EQ(test::TabOrder(c->e1, 11),
              QStringList({"e1", "FlatButton1", "e2", "FlatButton2", "e3", "FlatButton3", "e4",
                           "cb1", "cb2", "Button1", "Button2"}));
}

TEST_F(DecryptDialogTest, EachOutcomeInItsOrderWithItsMessageAndFocus) {
    WriteBytes(root / "bad.asc", "begin 664 x.enc\n!!!this is not uuencode\nend\n");
    WriteBytes(root / "empty.enc", "");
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
    const std::vector<Case> cases = {
        {"no source", "", key, out, password, "Файл для расшифровки не выбран!", "e1", false},
        {"missing source", root / "none.enc", key, out, password, "Указанного файла не существует!",
         "e1", false},
        {"no key", container, "", out, password, "Укажите пользовательский ключ!", "e2", false},
        {"missing key", container, root / "none.pky", out, password,
         "Указанного ключа не существует!", "e2", false},
        {"no folder", container, key, "", password, "Укажите путь для расшифровки!", "e3", false},
        {"wrong password (case counts)", container, key, out, "Correct horse battery",
         "Пароль не соответствует пользовательскому ключу!", "e4", true},
        {"password outside CP1251", container, key, out, "пароль ✓",
         "Пароль не соответствует пользовательскому ключу!", "e4", true},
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
        c->Label8->clear();
        c->cb1->setChecked(true);
        c->Button2->setFocus();
        Fill(k.from, k.keyFile, k.folder, k.typed);
        c->Button1->click();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{k.message});
        EXPECT_EQ(ui.Beeps(), 0u);
        EXPECT_EQ(dialog->focusWidget()->objectName(), *k.focus ? k.focus : "Button2");
        EXPECT_EQ(!c->Label8->text().isEmpty(), k.started);
        EXPECT_TRUE(c->Label9->text().isEmpty());
        EXPECT_EQ(c->e4->text().isEmpty(), std::string(k.focus) == "e4");
        EXPECT_TRUE(TreeOf(out).empty());
        if (!k.from.empty() && k.from.filename() != "none.enc") {
            EXPECT_TRUE(fs::exists(k.from));
        }
    }
    EXPECT_TRUE(fs::is_empty(scratch));
}

TEST_F(DecryptDialogTest, UnpacksWithStatisticsAndEnterInThePasswordStarts) {
    Fill(container, key, out, password);
    EXPECT_EQ(folderTitle, "Укажите папку...");
    QTest::keyClick(c->e4, Qt::Key_Return);
    const auto calls = ui.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::Beep);
    EXPECT_EQ(calls[1].text, "Расшифровка завершена!");
    EXPECT_EQ(TreeOf(out), TreeOf(source));
    EXPECT_EQ(c->panel1->text(), "Расшифровка завершена!");
    EXPECT_EQ(c->Label10->text(), QString::number(fs::file_size(container) - 1));
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(time.match(c->Label8->text()).hasMatch());
    EXPECT_TRUE(time.match(c->Label9->text()).hasMatch());
    EXPECT_TRUE(c->e4->text().isEmpty());
    EXPECT_EQ(c->e1->text(), Q(container));
    EXPECT_TRUE(fs::exists(container));

    // A second run into the same folder overwrites nothing and says where the copies went.
    ui.Clear();
    Fill(container, key, out, password);
    c->Button1->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Расшифровка завершена!", 0), 0u);
    EXPECT_NE(messages[0].find("first (1).txt"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(out / "first.txt"), "first, small");

    // Closing clears every field and the statistics.
    dialog->reject();
    for (QLineEdit* e : {c->e1, c->e2, c->e3, c->e4})
        EXPECT_TRUE(e->text().isEmpty());
    for (QLabel* l : {c->Label8, c->Label9, c->Label10})
        EXPECT_TRUE(l->text().isEmpty());
}

TEST_F(DecryptDialogTest, ArmouredSourceWithDeleteLeavesOnlyTheUnpackedFiles) {
    const fs::path armour = service::UUEncode(container);
    fs::remove(container);
    c->cb1->setChecked(true);
    Fill(armour, key, out, password);
    c->Button1->click();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Расшифровка завершена!\n\nОригинал уничтожен."});
    EXPECT_EQ(ui.Calls().back().icon, platform::MessageIcon::Information);
    EXPECT_FALSE(fs::exists(armour));
    EXPECT_TRUE(fs::is_empty(scratch));
    EXPECT_EQ(TreeOf(out), TreeOf(source));
    EXPECT_EQ(c->e1->text(), Q(armour));
}

TEST_F(DecryptDialogTest, AFailedArmouredRunKeepsTheArmourInTheFieldForARetry) {
    const fs::path armour = service::UUEncode(container);
    Fill(armour, otherKey, out, password);
    c->Button1->click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Для расшифровки использован не тот ключ!"});
    EXPECT_EQ(c->e1->text(), Q(armour));
    // The retry with the right key starts from the armour and succeeds.
    ui.Clear();
    c->e2->setText(Q(key));
    c->e4->setText(QString::fromStdString(password));
    c->Button1->click();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back(), "Расшифровка завершена!");
    EXPECT_EQ(TreeOf(out), TreeOf(source));
}

TEST_F(DecryptDialogTest, AFailedRunDoesNotKeepTheLastRunsOutcomeAndStatistics) {
    Fill(container, key, out, password);
    c->Button1->click();
    ASSERT_EQ(c->panel1->text(), "Расшифровка завершена!");
    ASSERT_FALSE(c->Label10->text().isEmpty());
    Fill(container, key, root / "again", password + "x");
    c->Button1->click();
    EXPECT_EQ(ui.Messages().back(), "Пароль не соответствует пользовательскому ключу!");
    EXPECT_TRUE(c->panel1->text().isEmpty()) << c->panel1->text().toStdString();
    EXPECT_TRUE(c->Label9->text().isEmpty());
    EXPECT_TRUE(c->Label10->text().isEmpty());
}

TEST_F(DecryptDialogTest, DestructiveChoicesLastOneOpeningOnly) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "after a run" : "closed unused");
        c->cb1->setChecked(true);
        c->cb2->setChecked(!run);
        if (run) {
            Fill(container, key, out, password);
            c->Button1->click();
            ASSERT_FALSE(fs::exists(container));
        }
        dialog->reject();
        dialog->show();
        EXPECT_FALSE(c->cb1->isChecked());
        EXPECT_FALSE(c->cb2->isChecked());
    }
}

TEST_F(DecryptDialogTest, RefusedEntriesAreReportedAndTheContainerKept) {
    const std::string zip = testing::CraftZip({{"fine.txt", "fine"}, {"../escape.txt", "out"}});
    const fs::path hostile = root / "hostile.enc";
    WriteBytes(hostile, testing::WrapInContainer(zip, key, password));
    c->cb1->setChecked(true);
    Fill(hostile, key, out, password);
    c->Button1->click();
    const auto calls = ui.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text.rfind("Расшифровка завершена!", 0), 0u);
    EXPECT_NE(calls[1].text.find("../escape.txt"), std::string::npos) << calls[1].text;
    EXPECT_NE(calls[1].text.find("Оригинал не удален"), std::string::npos) << calls[1].text;
    EXPECT_EQ(calls[1].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(TreeOf(out), (std::map<std::string, std::string>{{"fine.txt", "fine"}}));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_TRUE(fs::exists(hostile));
}

TEST_F(DecryptDialogTest, BrowseButtonsUseTheirFilters) {
    std::vector<int> filters;
    dialog->SetChoosers({[&](int index) {
                             filters.push_back(index);
                             return index == 1 ? Q(container) : Q(otherKey);
                         },
                         {}});
    c->FlatButton1->click();
    c->FlatButton2->click();
    EXPECT_EQ(filters, std::vector<int>({1, 3}));
    EXPECT_EQ(c->e1->text(), Q(container));
    EXPECT_EQ(c->e2->text(), Q(otherKey));
    // A cancelled folder dialog empties the read-only folder field.
    nextFolder = Q(out);
    c->FlatButton3->click();
    EXPECT_EQ(c->e3->text(), Q(out));
    nextFolder.clear();
    c->FlatButton3->click();
    EXPECT_TRUE(c->e3->text().isEmpty());
}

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

    c->cb1->setChecked(true);
    Fill(bigBox, key, out, password);
    CancelWhenWaitShows();
    c->Button1->click();
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Расшифровка прервана!", 0), 0u) << messages[0];
    EXPECT_TRUE(fs::exists(bigBox));
    EXPECT_TRUE(test::ContainerWindowTest::HalfFiles(out).empty());
    for (const auto& [name, content] : TreeOf(out))
        EXPECT_EQ(content, ReadBytes(big / name)) << name;
    EXPECT_EQ(c->panel1->text(), "Расшифровка прервана!");
}

TEST(InstallDecryption, N8ShowsTheDialogModallyAndRefreshesAfter) {
    test::BareWindowContext bare;
    test::FakeCommandHost host;
    DecryptDialog& dialog = InstallDecryption(bare.context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::Decrypt));
    EXPECT_TRUE(host.pathCommands.count(platform::Command::Decrypt));
    EXPECT_EQ(dialog.parentWidget(), &host.window);
    bool shown = false;
    test::OnNextModal([&](QWidget* modal) { shown = modal == &dialog; });
    host.commands[platform::Command::Decrypt]();
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.refreshes, 1);

    // The file manager's and the command line's way: the source already filled in.
    QString source;
    test::OnNextModal([&](QWidget* modal) { source = Child<QLineEdit>(modal, "e1")->text(); });
    dialog.OpenWith("/tmp/box.enc");
    EXPECT_EQ(source, "/tmp/box.enc");
}

}  // namespace
}  // namespace vorn::operations
