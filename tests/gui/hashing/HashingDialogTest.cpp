// The hashing module and the hash command's result window: the list, the digests in list order,
// the messages, and what the main window's hash command shows.
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "operations/hashing/ui/HashResultWindow.h"
#include "operations/hashing/ui/HashingDialog.h"
#include "operations/hashing/ui/InstallHashing.h"

namespace vorn::operations {
namespace {

using test::Child;
using test::WriteBytes;
namespace fs = std::filesystem;

// Upper-case hex of an OpenSSL digest of data: the oracle the windows' digests meet.
std::string Oracle(const char* name, const std::string& data) {
    // MD4 and RIPEMD-160 live in the legacy provider.
    static const bool loaded = OSSL_PROVIDER_load(nullptr, "default") != nullptr &&
                               OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
    // The providers are loaded once, on the first call, because `loaded` is static. Every later
    // call still checks the stored result, so a failed load shows up next to each digest that
    // would be wrong. The `&&` means the legacy provider is only tried once the default one has
    // loaded.
    EXPECT_TRUE(loaded);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // `EVP_get_digestbyname` needs OpenSSL's own names, such as "RIPEMD160". That is why the cases
    // give an OpenSSL name next to each caption. `size` becomes the digest's byte count, for
    // example 20 for SHA1.
    EVP_Digest(data.data(), data.size(), md, &size, EVP_get_digestbyname(name), nullptr);
    // The digits are upper-case, so the result can be compared with the windows' text as it
    // stands.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        // The high nibble comes first, so a byte 0xDA becomes "D" then "A", and 20 SHA1 bytes give
        // 40 digits.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// Each test gets a new dialog. Its controls are looked up by object name once, then shared by the
// tests through the fields below.
class HashingDialogTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        dialog = std::make_unique<HashingDialog>(*context);
        box = Child<QLineEdit>(dialog.get(), "inputFileEdit");
        list = Child<QListWidget>(dialog.get(), "algorithmList");
        output = Child<QPlainTextEdit>(dialog.get(), "resultEdit");
        run = Child<QPushButton>(dialog.get(), "hashButton");
        // The dialog is shown only after every control has been found.
        dialog->show();
    }
    void TearDown() override {
        // The dialog was built from `*context`, so it is destroyed before the base fixture's
        // teardown runs.
        dialog.reset();
        ContainerWindowTest::TearDown();
    }
    // Every row is unchecked first, so no check from an earlier case carries over. Only the given
    // rows end up checked. A row is an index into the sorted list below: 1 is MD4, 5 is SHA1, 8 is
    // SHA512.
    void Check(const std::vector<int>& rows) {
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Unchecked);
        for (int row : rows)
            list->item(row)->setCheckState(Qt::Checked);
    }

    std::unique_ptr<HashingDialog> dialog;
    QLineEdit* box = nullptr;
    QListWidget* list = nullptr;
    QPlainTextEdit* output = nullptr;
    QPushButton* run = nullptr;
};

TEST_F(HashingDialogTest, ListsTheTenKindsSortedAndUncheckedWithNamedControls) {
    EXPECT_EQ(dialog->objectName(), "HashingDialog");
    EXPECT_EQ(dialog->windowTitle(), "Модуль хэширования файла");
    // The order here is alphabetical, and the row numbers used by the other tests are indexes into
    // it.
    const QStringList expected = {"Haval (256bit, 5 passes) (Digest size: 256 bits)",
                                  "MD4 (Digest size: 128 bits)",
                                  "MD5 (Digest size: 128 bits)",
                                  "RipeMD-128 (Digest size: 128 bits)",
                                  "RipeMD-160 (Digest size: 160 bits)",
                                  "SHA1 (Digest size: 160 bits)",
                                  "SHA256 (Digest size: 256 bits)",
                                  "SHA384 (Digest size: 384 bits)",
                                  "SHA512 (Digest size: 512 bits)",
                                  "Tiger (Digest size: 192 bits)"};
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        shown << list->item(row)->text();
        EXPECT_EQ(list->item(row)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(output->isReadOnly());
    // A minimize button is wanted, but no maximize button.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    test::ExpectAccessibleNames(dialog.get());
    // `TabOrder` follows focus from the path field for six steps and collects the object names it
    // passes through.
    EXPECT_EQ(test::TabOrder(box, 6),
              QStringList({"inputFileEdit", "browseInputFileButton", "algorithmList", "resultEdit",
                           "hashButton", "checkListButton"}));
}

TEST_F(HashingDialogTest, DigestsFollowTheListOrderWhateverTheFileSize) {
    struct Case {
        const char* what;
        std::size_t size;
        // The rows are listed on purpose in an order unlike the list's. For example, {8, 1} still
        // expects MD4 before SHA512, because the output follows the list order and not the order
        // of checking.
        std::vector<int> rows;                                   // checked lines
        std::vector<std::pair<const char*, const char*>> lines;  // algorithm, OpenSSL name
    };
    // The sizes sit exactly on, exactly at twice, and between the read piece named in the labels,
    // plus an empty file. The last case checks nothing.
    const std::vector<Case> cases = {
        {"empty file", 0, {5}, {{"SHA1", "SHA1"}}},
        {"one read piece exactly", 16384, {8, 1}, {{"MD4", "MD4"}, {"SHA512", "SHA512"}}},
        {"two pieces exactly",
         32768,
         {2, 4, 6, 7},
         {{"MD5", "MD5"}, {"RipeMD-160", "RIPEMD160"}, {"SHA256", "SHA256"}, {"SHA384", "SHA384"}}},
        {"between pieces", 50001, {5, 6}, {{"SHA1", "SHA1"}, {"SHA256", "SHA256"}}},
        {"nothing checked", 100, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string data = test::NoiseBytes(c.size, static_cast<unsigned>(c.size));
        const fs::path file = root / "data.bin";
        WriteBytes(file, data);
        box->setText(Q(file));
        Check(c.rows);
        // Stale text is put in before each run, so the comparison shows that a run replaces the
        // output and does not append to it.
        output->setPlainText("left over from an earlier run");
        run->click();
        QStringList expected;
        // Each expected line is "CAPTION: HEX". The lines are joined with '\n' and have no
        // trailing newline.
        for (const auto& [algorithm, oracle] : c.lines)
            expected << QString(algorithm) + ": " + QString::fromStdString(Oracle(oracle, data));
        EXPECT_EQ(output->toPlainText(), expected.join('\n')) << c.what;
        EXPECT_TRUE(ui.Messages().empty()) << c.what;
    }
    EXPECT_EQ(output->toPlainText().size(), 0);  // the last case checked nothing

    // The empty file's SHA-1 as published, and a 512-bit digest of 128 hex digits.
    WriteBytes(root / "empty", "");
    box->setText(Q(root / "empty"));
    // Rows 5 and 8 are SHA1 and SHA512.
    Check({5, 8});
    run->click();
    const QStringList lines = output->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "SHA1: DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // 512 bits is 64 bytes, which is 128 hex digits, plus the 8 characters of "SHA512: ".
    EXPECT_EQ(lines[1].size(), QString("SHA512: ").size() + 128);
}

TEST_F(HashingDialogTest, MissingOrUnreadableFilesAreToldAndLeaveNoOutput) {
    WriteBytes(root / "locked", "secret");
    ::chmod((root / "locked").c_str(), 0);
    const bool canReadAnyway = ::access((root / "locked").c_str(), R_OK) == 0;  // root
    struct Case {
        QString path;
        std::string message;
        platform::MessageIcon icon;
    };
    // An empty path and a folder get the same "does not exist" message as a missing path.
    std::vector<Case> cases = {
        {"", "Файл не существует!", platform::MessageIcon::Information},
        {Q(root / "no such file"), "Файл не существует!", platform::MessageIcon::Information},
        {Q(root), "Файл не существует!", platform::MessageIcon::Information},
    };
    // The locked case is only meaningful when the process really is refused. A process that can
    // read the file anyway would get a digest instead.
    if (!canReadAnyway)
        cases.push_back(
            {Q(root / "locked"), "Ошибка доступа к файлу!", platform::MessageIcon::Error});
    // Two kinds are checked, so each run has work to do and the failure must come before any
    // digest.
    Check({0, 9});
    for (const Case& c : cases) {
        // The recorder is emptied per case, so `Messages()` and `Calls()[0]` belong to this case
        // only.
        ui.Clear();
        output->setPlainText("old output");
        box->setText(c.path);
        run->click();
        // `ASSERT` stops the case here, so `Calls()[0]` below is only read when exactly one
        // message was recorded.
        ASSERT_EQ(ui.Messages(), std::vector<std::string>{c.message}) << c.path;
        EXPECT_EQ(ui.Calls()[0].icon, c.icon) << c.path;
        EXPECT_TRUE(output->toPlainText().isEmpty()) << c.path;
    }
}

// The file chooser is swapped for a lambda that returns `answer`. An empty answer must leave the
// field as it was.
TEST_F(HashingDialogTest, BrowseFillsThePathOnlyWhenAFileIsChosen) {
    box->setText("kept");
    QString answer;
    dialog->SetFileChooser([&] { return answer; });
    Child<QPushButton>(dialog.get(), "browseInputFileButton")->click();
    EXPECT_EQ(box->text(), "kept");
    answer = "/some/file";
    Child<QPushButton>(dialog.get(), "browseInputFileButton")->click();
    EXPECT_EQ(box->text(), "/some/file");
}

// Escape only hides the dialog. The same object is shown again, so the checked rows and the path
// survive.
TEST_F(HashingDialogTest, EscapeClosesAndTheChoicesStayForTheNextShowing) {
    Check({3});
    box->setText("/x");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(box->text(), "/x");
}

// The hash command of the main window, through the path action the file list runs.
class HashCommandTest : public test::ContainerWindowTest {
  protected:
    void SetUp() override {
        ContainerWindowTest::SetUp();
        // `InstallHashing` registers its commands on the fake host. The last test of the hash
        // command counts the module command among them.
        InstallHashing(*context, host);
        file = root / "report.txt";
        WriteBytes(file, data);
    }
    // The result window is looked up under the host's window. It is null until the hash command
    // has run once.
    HashResultWindow* Window() { return host.window.findChild<HashResultWindow*>(); }

    test::FakeCommandHost host;
    fs::path file;
    // This is a default member initializer, so `data` is set before `SetUp` writes it to the file.
    const std::string data = "the quick brown fox";
};

TEST_F(HashCommandTest, ShowsTheDigestOfTheSettingsKindWithoutWaiting) {
    // Each pair maps a settings kind number to its OpenSSL name. Number 3 has no name and is
    // checked by length below.
    const std::vector<std::pair<int, const char*>> kinds = {
        {1, "MD4"}, {2, "MD5"}, {3, nullptr}, {4, "RIPEMD160"}, {5, "SHA1"}};
    for (const auto& [number, oracle] : kinds) {
        // The kind is changed before each run, so each run must read the setting anew.
        options.hashNumber = number;
        // The status text is cleared, so the comparison below sees only this run's text.
        host.information.clear();
        ASSERT_TRUE(host.RunPathCommand(platform::Command::HashFile, Q(file)));
        HashResultWindow* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), "HashResultWindow");
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->windowTitle(), "Хэш: " + Q(file));
        auto* edit = Child<QLineEdit>(window, "digestEdit");
        EXPECT_TRUE(edit->isReadOnly());
        if (oracle) {
            EXPECT_EQ(edit->text().toStdString(), Oracle(oracle, data)) << number;
        } else {  // RIPEMD-128 has no OpenSSL oracle: its length tells the kind
            // 32 hex digits are 128 bits.
            EXPECT_EQ(edit->text().size(), 32) << number;
        }
        EXPECT_EQ(host.information, "Хэш для файла: " + Q(file) + " произведен.");
    }
    EXPECT_TRUE(ui.Messages().empty());
    // The count is 1 when `InstallHashing` has registered the hashing module command.
    EXPECT_EQ(host.commands.count(platform::Command::HashingModule), 1u);
}

TEST_F(HashCommandTest, FailuresAreToldAsTheCommandTellsThem) {
    struct Case {
        const char* what;
        std::optional<int> number;
        QString path;
        std::vector<std::string> messages;
        bool windowShown;
        size_t beeps;
    };
    // No kind gives an error message with an empty window. A missing file gives the English open
    // error, also with an empty window. An empty path gives only a beep, and no window is shown.
    const std::vector<Case> cases = {
        {"no kind chosen", std::nullopt, Q(file), {"Ошибка инициализации хэша!"}, true, 0},
        {"file gone", 5, Q(root / "gone"), {"Unable to open file!"}, true, 0},
        {"empty selection", 5, "", {}, false, 1},
    };
    for (const Case& c : cases) {
        ui.Clear();
        host.information.clear();
        // A window left by an earlier case is hidden, so visibility below reflects this case
        // alone.
        if (Window())
            Window()->hide();
        options.hashNumber = c.number;
        host.RunPathCommand(platform::Command::HashFile, c.path);
        EXPECT_EQ(ui.Messages(), c.messages) << c.what;
        EXPECT_EQ(ui.Beeps(), c.beeps) << c.what;
        EXPECT_TRUE(host.information.isEmpty()) << c.what;  // never claimed as done
        EXPECT_EQ(Window() && Window()->isVisible(), c.windowShown) << c.what;
        if (c.windowShown) {
            // A shown window after a failure must carry no digest.
            EXPECT_TRUE(Child<QLineEdit>(Window(), "digestEdit")->text().isEmpty()) << c.what;
        }
    }
}

TEST_F(HashCommandTest, EscapeClosesTheResultWindow) {
    host.RunPathCommand(platform::Command::HashFile, Q(file));
    ASSERT_TRUE(Window()->isVisible());
    // Escape is sent to the digest field rather than the window, so the key must reach the window
    // from there.
    QTest::keyClick(Child<QLineEdit>(Window(), "digestEdit"), Qt::Key_Escape);
    EXPECT_FALSE(Window()->isVisible());
}

}  // namespace
}  // namespace vorn::operations
