// The key information window: the seven lines, seal and signature of a key, and each way a
// file can fail with its message; opened from a path, from the key information command and again
// after closing.
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/keyinfo/ui/InstallKeyInfo.h"
#include "operations/keyinfo/ui/KeyInfoDialog.h"

namespace vorn::operations {
namespace {

using test::Child;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// Makes a key with the fixture's password under root, then a dialog whose chooser counts its runs
// and returns nextChoice, and finds the dialog's widgets by object name.
class KeyInfoDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        named = root / "keys/named.pky";
        api->MakeKey(named, "\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2", "work key",
                     "ivan@example.org", "http://ivan.example.org/", "RSA", password);
        dialog = std::make_unique<KeyInfoDialog>(*context);
        dialog->SetChooser([this] {
            ++chooserRuns;
            return nextChoice;
        });
        keyFileEdit = Child<QLineEdit>(dialog.get(), "keyFileEdit");
        infoList = Child<QListWidget>(dialog.get(), "infoList");
        seal = Child<QLineEdit>(dialog.get(), "sealEdit");
        started = Child<QLabel>(dialog.get(), "startedValue");
        ended = Child<QLabel>(dialog.get(), "finishedValue");
    }
    void TearDown() override {
        // The dialog, built on *context, is destroyed before the base fixture tears down.
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < infoList->count(); ++i)
            out << infoList->item(i)->text();
        return out;
    }
    // Opens the dialog for path and reads what it shows before closing it.
    void OpenAndRead(const QString& path) {
        // The reads run in the handler for the next modal window, while the dialog is still shown;
        // once OpenWith returns the dialog has closed.
        test::OnNextModal([this](QWidget*) {
            // Waits up to five seconds for the start label to fill before copying the list, seal
            // and end label.
            QTRY_VERIFY_WITH_TIMEOUT(!started->text().isEmpty(), 5000);
            shown = Lines();
            shownSeal = seal->text();
            shownEnd = ended->text();
        });
        dialog->OpenWith(path);
    }

    fs::path named;
    QString nextChoice;
    int chooserRuns = 0;
    QStringList shown;
    QString shownSeal, shownEnd;
    std::unique_ptr<KeyInfoDialog> dialog;
    QLineEdit *keyFileEdit, *seal;
    QListWidget* infoList;
    QLabel *started, *ended;
};

TEST_F(KeyInfoDialogTest, ShowsTheSevenLinesTheSignatureAndTheSeal) {
    EXPECT_EQ(dialog->objectName(), "KeyInfoDialog");
    EXPECT_EQ(dialog->windowTitle(), "Информация о пользовательском ключе");
    test::ExpectAccessibleNames(dialog.get());
    OpenAndRead(Q(named));
    EXPECT_TRUE(ui.Calls().empty());
    // Seven information lines and then the signature line.
    ASSERT_EQ(shown.size(), 8);
    EXPECT_TRUE(shown[0].startsWith("Дата создания: "));
    EXPECT_TRUE(shown[1].startsWith("Время создания: "));
    EXPECT_EQ(shown[2], "Владелец: Иван Петров");
    EXPECT_EQ(shown[3], "Метка ключа/сертификата: work key");
    EXPECT_EQ(shown[4], "E-mail: ivan@example.org");
    EXPECT_EQ(shown[5], "WWW: http://ivan.example.org/");
    EXPECT_EQ(shown[6], "Тип: RSA");
    ASSERT_TRUE(shown[7].startsWith("Подпись ключа: "));
    const QString signature = shown[7].mid(QString("Подпись ключа: ").size());
    EXPECT_EQ(signature.size(), 26);
    ASSERT_EQ(shownSeal.size(), 26);
    // The header holds the digest without its first byte.
    EXPECT_EQ(signature.left(24), shownSeal.right(24));
    EXPECT_FALSE(shownEnd.isEmpty());
    // Closing clears what was read but keeps the path, and the next show reads it again.
    EXPECT_EQ(infoList->count(), 0);
    EXPECT_TRUE(seal->text().isEmpty());
    EXPECT_EQ(keyFileEdit->text(), Q(named));
    // Showing again with the path still in the field fills eight lines without running the
    // chooser.
    test::OnNextModal([this](QWidget*) { QTRY_COMPARE_WITH_TIMEOUT(infoList->count(), 8, 5000); });
    dialog->exec();
    EXPECT_EQ(chooserRuns, 0);
}

TEST_F(KeyInfoDialogTest, EachFailureWithItsMessage) {
    std::string bytes = test::ReadWholeFile(named);
    std::string body = bytes;
    // Flips one bit in the third byte from the end to damage the body.
    body[body.size() - 3] ^= 0x40;
    test::WriteBytes(root / "body.pky", body);
    std::string header = bytes;
    // Flips the lowest bit at offsets 0, 5 and 21; the cases below expect this file still to read.
    for (int i : {0, 5, 21})
        header[i] ^= 1;
    test::WriteBytes(root / "header3.pky", header);
    // The first 100 bytes only, for the too-short case.
    test::WriteBytes(root / "short.pky", bytes.substr(0, 100));
    const struct {
        const char* label;
        fs::path file;
        const char* message;  // empty: read
        int beeps;
    } cases[] = {
        {"missing", root / "none.pky", "Файл не выбран!", 0},
        {"a folder", root / "keys", "Файл не выбран!", 0},
        {"body changed", root / "body.pky", "Ключ испорчен!", 1},
        {"three header bytes changed", root / "header3.pky", "", 0},
        {"shorter than the filler", root / "short.pky", "Файл слишком короткий для файла ключа!",
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ui.Clear();
        OpenAndRead(Q(k.file));
        const auto messages = ui.Messages();
        // An empty message means the key is expected to read, with no message and eight lines.
        if (*k.message == '\0') {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(shown.size(), 8);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // A prefix check, since the damaged-body message has a count after its text.
            EXPECT_EQ(messages[0].rfind(k.message, 0), 0u) << messages[0];
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(shownEnd.isEmpty());
        }
        EXPECT_EQ(ui.Beeps(), static_cast<std::size_t>(k.beeps));
    }
    // A changed body shows its count of differing positions right after the text.
    ui.Clear();
    OpenAndRead(Q(root / "body.pky"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    // Parses the number that follows the message text and expects it to be greater than 3 and at
    // most 22.
    const int count = std::stoi(ui.Messages()[0].substr(std::string("Ключ испорчен!").size()));
    EXPECT_GT(count, 3);
    EXPECT_LE(count, 22);
    // Reading any of these files leaves the scratch folder empty.
    EXPECT_TRUE(fs::is_empty(scratch));
}

TEST_F(KeyInfoDialogTest, AKeyThatCannotBeReadLeavesNothingOfThePreviousOne) {
    std::string body = test::ReadWholeFile(named);
    body[body.size() - 3] ^= 0x40;
    test::WriteBytes(root / "body.pky", body);
    QStringList after;
    QString afterSeal, afterEnd;
    // A good key is shown first; then, in the same window, the damaged one is read through the
    // read button.
    test::OnNextModal([&](QWidget*) {
        // Waits for the end label, so all eight lines and the seal of the good key are there.
        QTRY_VERIFY_WITH_TIMEOUT(!ended->text().isEmpty(), 5000);
        ASSERT_EQ(infoList->count(), 8);
        keyFileEdit->setText(Q(root / "body.pky"));
        Child<QPushButton>(dialog.get(), "readButton")->click();
        after = Lines();
        afterSeal = seal->text();
        afterEnd = ended->text();
    });
    dialog->OpenWith(Q(named));
    // The one message comes from the damaged key.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(after.isEmpty()) << after.join('|').toStdString();
    EXPECT_TRUE(afterSeal.isEmpty());
    // The end label holds no end time once the start time is gone.
    EXPECT_TRUE(afterEnd.isEmpty()) << "no end time before the start time";
}

TEST_F(KeyInfoDialogTest, AnEmptyFieldAsksForTheKeyAndCancellingSaysNoFile) {
    // An empty field makes exec run the chooser; an empty choice gives the no-file message.
    nextChoice = "";
    // Gives the dialog a short wait before the handler returns.
    test::OnNextModal([](QWidget*) { QTest::qWait(100); });
    dialog->exec();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Файл не выбран!"});
    ui.Clear();
    // The second run chooses the key, which fills the field and reads without a message.
    nextChoice = Q(named);
    test::OnNextModal([this](QWidget*) { QTRY_COMPARE_WITH_TIMEOUT(infoList->count(), 8, 5000); });
    dialog->exec();
    EXPECT_EQ(keyFileEdit->text(), Q(named));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(KeyInfoDialogTest, TheKeyInfoCommandAndTheKeyActionOpenTheDialog) {
    test::FakeCommandHost host;
    // Installing registers the KeyInfo command, and a run with a path should show the returned
    // dialog.
    KeyInfoDialog& installed = InstallKeyInfo(*context, host);
    ASSERT_TRUE(host.commands.count(platform::Command::KeyInfo));
    QStringList seen;
    test::OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w, &installed);
        QTRY_COMPARE_WITH_TIMEOUT(w->findChild<QListWidget*>("infoList")->count(), 8, 5000);
        seen << w->findChild<QListWidget*>("infoList")->item(2)->text();
    });
    EXPECT_TRUE(host.RunPathCommand(platform::Command::KeyInfo, Q(named)));
    EXPECT_EQ(seen, QStringList{"Владелец: Иван Петров"});
    // The command run without a path gets a handler that checks nothing.
    test::OnNextModal();
    host.commands[platform::Command::KeyInfo]();
}

}  // namespace
}  // namespace vorn::operations
