// The UU coder and decoder: both directions, the browse filter, the hand-over from the file
// list, and failures told without a completion message.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/uucoder/ui/InstallUuCoder.h"
#include "operations/uucoder/ui/UuDialog.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::ReadWholeFile;
using test::WriteBytes;
namespace fs = std::filesystem;

// Shows a UU coder dialog on the container window fixture, with its mode buttons, file field and
// start button found by object name.
class UuDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        dialog = std::make_unique<UuDialog>(*context);
        fileEdit = Child<QLineEdit>(dialog.get(), "fileEdit");
        encodeRadio = Child<QRadioButton>(dialog.get(), "encodeRadio");
        decodeRadio = Child<QRadioButton>(dialog.get(), "decodeRadio");
        start = Child<QPushButton>(dialog.get(), "startButton");
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        ContainerWindowTest::TearDown();
    }

    std::unique_ptr<UuDialog> dialog;
    QLineEdit* fileEdit = nullptr;
    QRadioButton *encodeRadio = nullptr, *decodeRadio = nullptr;
    QPushButton* start = nullptr;
};

TEST_F(UuDialogTest, StartsEncodingWithNamedControlsInTabOrder) {
    EXPECT_EQ(dialog->objectName(), "UuDialog");
    EXPECT_EQ(dialog->windowTitle(), "UUE-Кодер/Декодер");
    EXPECT_TRUE(encodeRadio->isChecked());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    test::ExpectAccessibleNames(dialog.get());
    // Five controls in Tab order, from the encode button to the start button.
    EXPECT_EQ(test::TabOrder(encodeRadio, 5), QStringList({"encodeRadio", "decodeRadio", "fileEdit",
                                                           "browseFileButton", "startButton"}));
}

TEST_F(UuDialogTest, EncodingThenDecodingGivesTheFileBack) {
    // Sizes 0, 45 and 100003: an empty file, exactly one full 45-byte UU line, and a large file
    // that ends off a line boundary (100003 is 2222 lines of 45 with 13 bytes left over).
    for (std::size_t size : {std::size_t{0}, std::size_t{45}, std::size_t{100003}}) {
        ui.Clear();
        const fs::path file = root / ("data" + std::to_string(size) + ".bin");
        // Noise seeded by the size, so each size gets different but repeatable bytes.
        const std::string data = test::NoiseBytes(size, static_cast<unsigned>(size));
        WriteBytes(file, data);
        encodeRadio->setChecked(true);
        fileEdit->setText(Q(file));
        start->click();
        // The armour is written beside the file, with its extension replaced by .asc.
        const fs::path armour = root / ("data" + std::to_string(size) + ".asc");
        ASSERT_EQ(ui.Messages(), std::vector<std::string>{
                                     "Кодирование завершено! Файл сохранен с расширением *.asc"});
        ASSERT_TRUE(fs::exists(armour));
        // The armour starts with the header line naming the original file.
        EXPECT_EQ(ReadWholeFile(armour).rfind("begin 664 " + file.filename().string() + "\n", 0),
                  0u);

        // The original is removed, so the decoded copy can only come from the armour.
        fs::remove(file);
        ui.Clear();
        decodeRadio->setChecked(true);
        fileEdit->setText(Q(armour));
        start->click();
        // Decoding writes into the scratch folder, under the name taken from the header.
        const fs::path decoded = scratch / file.filename();
        ASSERT_EQ(ui.Messages(), std::vector<std::string>{"Декодирование завершено! Файл "
                                                          "сохранен как: " +
                                                          decoded.string()});
        EXPECT_EQ(ReadWholeFile(decoded), data) << size;
        // Removed so the next size starts with no decoded file present.
        fs::remove(decoded);
    }
}

// As decoding never replaces a file, encoding replaces an existing armour only after "Да".
TEST_F(UuDialogTest, AnExistingArmourIsReplacedOnlyAfterAQuestionForIt) {
    const fs::path file = root / "letter.txt";
    const fs::path armour = root / "letter.asc";
    WriteBytes(file, "dear diary");
    WriteBytes(armour, "the user's own notes");
    const std::string question = "Файл «" + armour.string() + "» уже существует. Заменить его?";
    encodeRadio->setChecked(true);
    fileEdit->setText(Q(file));

    // No to the replace question: no completion message, and the armour keeps its text.
    ui.QueueAnswer(false);
    start->click();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(ReadWholeFile(armour), "the user's own notes");

    ui.Clear();
    // Yes: the same question once more, then the armour is rewritten with the header for
    // letter.txt.
    ui.QueueAnswer(true);
    start->click();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Кодирование завершено! Файл сохранен с расширением *.asc"});
    EXPECT_EQ(ReadWholeFile(armour).rfind("begin 664 letter.txt\n", 0), 0u);
}

TEST_F(UuDialogTest, FailuresAreToldAndNothingIsClaimed) {
    WriteBytes(root / "junk.asc", "this is no armour\n");
    WriteBytes(root / "plain.txt", "x");
    struct Case {
        const char* what;
        bool encode;
        QString path;
    };
    const std::vector<Case> cases = {
        {"encode nothing", true, ""},
        {"encode a missing file", true, Q(root / "missing")},
        {"decode nothing", false, ""},
        {"decode a missing file", false, Q(root / "missing.asc")},
        {"decode no armour", false, Q(root / "junk.asc")},
    };
    // Each failing case must give exactly one message, with the error icon, and must not claim
    // completion.
    for (const Case& c : cases) {
        ui.Clear();
        (c.encode ? encodeRadio : decodeRadio)->setChecked(true);
        fileEdit->setText(c.path);
        start->click();
        ASSERT_EQ(ui.Messages().size(), 1u) << c.what;
        // The first recorded call is that message, so no beep comes before it.
        EXPECT_EQ(ui.Calls()[0].icon, platform::MessageIcon::Error) << c.what;
        EXPECT_EQ(ui.Messages()[0].find("завершено"), std::string::npos) << c.what;
    }
    // A failed decode of a missing armour does not create it.
    EXPECT_FALSE(fs::exists(root / "missing.asc"));
}

TEST_F(UuDialogTest, BrowseOpensOnTheFilterOfTheMode) {
    std::vector<int> filters;
    QString answer = "/chosen.asc";
    dialog->SetFileChooser([&](int filter) {
        filters.push_back(filter);
        return answer;
    });
    auto* browse = Child<QPushButton>(dialog.get(), "browseFileButton");
    browse->click();
    decodeRadio->setChecked(true);
    answer.clear();  // cancelled: the field keeps its text
    browse->click();
    // Encode mode asks for filter 1, decode mode for filter 2.
    EXPECT_EQ(filters, std::vector<int>({1, 2}));
    // The second, cancelled choice leaves the first answer in the field.
    EXPECT_EQ(fileEdit->text(), "/chosen.asc");
}

// Plain container fixture for installing the UU command on a fake host.
class UuCoderCommandTest : public test::ContainerWindowTest {};

TEST_F(UuCoderCommandTest, ArmouredFileOpensFilledInDecodeMode) {
    test::FakeCommandHost host;
    InstallUuCoder(*context, host);
    ASSERT_EQ(host.commands.count(platform::Command::UuDecode), 1u);
    QString shownPath;
    bool decodeChosen = false;
    // Reads the modal dialog's file field and mode, then closes it with Escape so the command can
    // return.
    test::OnNextModal([&](QWidget* modal) {
        shownPath = Child<QLineEdit>(modal, "fileEdit")->text();
        decodeChosen = Child<QRadioButton>(modal, "decodeRadio")->isChecked();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ASSERT_TRUE(host.RunPathCommand(platform::Command::UuDecode, "/tmp/x.asc"));
    EXPECT_EQ(shownPath, "/tmp/x.asc");
    // The hand-over switches the dialog to decoding.
    EXPECT_TRUE(decodeChosen);
    // The command ends with one refresh of the host.
    EXPECT_EQ(host.refreshes, 1);
}

}  // namespace
}  // namespace vorn::operations
