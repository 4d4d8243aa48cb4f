// The password manager window: activation, read-next with wrap-around, append, change, the
// web address, the clipboard, and a store another program writes at the same time.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "gui/ToolWindowFixture.h"
#include "operations/passwordmanager/PasswordStore.h"
#include "operations/passwordmanager/ui/PasswordManagerDialog.h"

namespace vorn::test {
namespace {

using operations::PasswordStore;
using operations::StoreEntry;

// Object names of the six record fields in form order; index i here is the same field as fields[i]
// of a StoreEntry, as the later checks compare them (for example index 2 is passwordEdit and
// fields[2] holds "pin-9999").
const char* const kFields[] = {"titleEdit", "userNameEdit", "passwordEdit",
                               "urlEdit",   "emailEdit",    "notesEdit"};

// Each test builds the window over a store file in the fixture's scratch folder, drives it only
// through child widgets found by object name, and checks the result both on screen and by reading
// the file with a separate store.
class PasswordManagerDialogTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // Only the path is set here; the file itself appears once the window is shown, as the
        // first test checks.
        storePath = scratch / "pm.dat";
    }
    void Open() {
        dialog = std::make_unique<tools::PasswordManagerDialog>(*context, nullptr, fs::path(), 200);
        // Stands in for real address handling: every URL the window would open is recorded in
        // `opened` and reported back as opened, so no browser starts.
        dialog->SetOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // Showing is what creates the store and fills the count panel, so file and panel checks
        // only hold after Open.
        dialog->show();
    }
    // click() runs the button's slot before returning, so a check on the next line already sees
    // its effect.
    void Press(const char* name) { Child<QPushButton>(dialog.get(), name)->click(); }
    // The text of the master field is what activation uses; pressing with the field empty is
    // refused with a message and a beep.
    void Activate(const QString& master) {
        Child<QLineEdit>(dialog.get(), "masterPasswordEdit")->setText(master);
        Press("activateButton");
    }
    // Values fill the fields in kFields order; a shorter list leaves the later fields as they
    // were, so four values keep the e-mail and notes. More than six values would index past
    // kFields.
    void Type(const std::vector<QString>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            Child<QLineEdit>(dialog.get(), kFields[i])->setText(values[i]);
    }
    QString Field(int i) { return Child<QLineEdit>(dialog.get(), kFields[i])->text(); }
    QString Panel(const char* name) { return Child<QLabel>(dialog.get(), name)->text(); }
    bool RecordsShown() { return Child<QWidget>(dialog.get(), "recordArea")->isVisible(); }
    // What `vorn pm list` would read: every record under one master password.
    std::vector<StoreEntry> StoreUnder(const std::string& master) {
        // A second store on the same file, read-only, sees what the window has written and has a
        // read position of its own.
        PasswordStore reader(storePath, operations::StoreAccess::ReadOnly);
        std::vector<StoreEntry> entries;
        // RecordCount is taken once and ReadNext called that many times from the start, so the
        // entries come back in file order.
        for (std::size_t i = 0; i < reader.RecordCount(); ++i)
            entries.push_back(reader.ReadNext(master).entry);
        return entries;
    }

    fs::path storePath;
    std::unique_ptr<tools::PasswordManagerDialog> dialog;
    // URLs handed to the opener, in order; a test clears it when it checks case by case.
    std::vector<QUrl> opened;
};

// Showing creates an empty store and asks only for the password; activating with no password gives
// one message and one beep; a real one reveals the records and clears the master field.
TEST_F(PasswordManagerDialogTest, ShowingCreatesAnEmptyStoreAndAsksForThePasswordOnly) {
    Open();
    EXPECT_TRUE(fs::exists(storePath));
    EXPECT_EQ(fs::file_size(storePath), 0u);
    EXPECT_EQ(Panel("countPanel"), "Колличество записей: 0");
    EXPECT_EQ(Panel("currentPanel"), "Текущая запись:");
    EXPECT_FALSE(RecordsShown());

    Press("activateButton");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Введите пароль!"});
    EXPECT_EQ(ui.Beeps(), 1u);
    EXPECT_FALSE(RecordsShown());

    Activate("master");
    EXPECT_TRUE(RecordsShown());
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "masterPasswordEdit")->text(), "");
}

TEST_F(PasswordManagerDialogTest, AppendReadNextWrapAndChange) {
    Open();
    Activate("master");
    Type({"Почта", "ann", "s3cret", "mail.example.org", "ann@example.org", "заметка"});
    Press("saveButton");
    EXPECT_EQ(Panel("countPanel"), "Колличество записей: 1");
    Type({"Bank", "a.n", "pin-1234", "", "", ""});
    Press("saveButton");
    EXPECT_EQ(Panel("countPanel"), "Колличество записей: 2");

    // "Изменить" right after "Записать" rewrites the record just appended.
    Child<QLineEdit>(dialog.get(), "passwordEdit")->setText("pin-9999");
    Press("changeButton");

    // After an append the next read reports the end and starts again at record 1.
    Press("addButton");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Field(i), "");
    // Cleared so only the message of the next read is counted.
    ui.Clear();
    Press("readNextButton");
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Достигнут конец файла, указатель перемещен в начало!"});
    EXPECT_EQ(Field(0), "Почта");
    EXPECT_EQ(Field(5), "заметка");
    // The current-record panel counts from 1.
    EXPECT_EQ(Panel("currentPanel"), "Текущая запись: 1");
    Press("readNextButton");
    EXPECT_EQ(Field(2), "pin-9999");
    EXPECT_EQ(Panel("currentPanel"), "Текущая запись: 2");

    // Read back through a separate store, so the change must have reached the file, not only the
    // form.
    const std::vector<StoreEntry> stored = StoreUnder("master");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].fields[0], "\xcf\xee\xf7\xf2\xe0");  // "Почта" in CP1251
    EXPECT_EQ(stored[1].fields[2], "pin-9999");
}

// With nothing in the store, reading gives the first message and changing the second; the file
// stays empty, proving neither press wrote anything.
TEST_F(PasswordManagerDialogTest, ChangeBeforeAnyRecordAndReadOfAnEmptyStoreExplainThemselves) {
    Open();
    Activate("master");
    Press("readNextButton");
    Press("changeButton");
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{
                  "В базе паролей нет ни одной записи.",
                  "Сначала прочитайте или запишите запись, которую нужно изменить."}));
    EXPECT_EQ(fs::file_size(storePath), 0u);
}

TEST_F(PasswordManagerDialogTest, FieldsShowTheirLimitAndATextTooLongIsRefusedNotCut) {
    Open();
    Activate("master");
    // Limits of the six fields in form order, and the names the refusal message gives them.
    const int widths[] = {21, 21, 36, 21, 21, 75};
    const char* names[] = {"Метка", "Имя", "Пароль", "URL", "E-mail", "Прочее"};
    // For each field: filling it to its limit saves without a message; one more character stays in
    // the field but the save is refused, naming the field and the limit, and the record count is
    // unchanged.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kFields[i]);
        auto* field = Child<QLineEdit>(dialog.get(), kFields[i]);
        // The counter label is named after its field plus "Count", for example
        // "passwordEditCount".
        auto* counter = Child<QLabel>(dialog.get(), (std::string(kFields[i]) + "Count").c_str());
        // As much as the store keeps is taken and saved whole.
        field->clear();
        // Typed key by key, as a user would, so the counter follows each character.
        QTest::keyClicks(field, QString(widths[i], 'x'));
        // For passwordEdit, 36 characters show "36/36".
        EXPECT_EQ(counter->text(), QString("%1/%1").arg(widths[i]));
        ui.Clear();
        // Each successful save appends one record, so the loop leaves six records, one per field.
        Press("saveButton");
        EXPECT_TRUE(ui.Messages().empty());
        // One more is shown, then refused by name with nothing written.
        QTest::keyClicks(field, "y");
        EXPECT_EQ(field->text().size(), widths[i] + 1) << "nothing is cut while typing";
        // For passwordEdit, 37 typed characters against its limit show "37/36".
        EXPECT_EQ(counter->text(), QString("%1/%2").arg(widths[i] + 1).arg(widths[i]));
        const std::size_t before = StoreUnder("master").size();
        Press("saveButton");
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].find(std::string("«") + names[i] + "»"), std::string::npos)
            << ui.Messages()[0];
        EXPECT_NE(ui.Messages()[0].find(std::to_string(widths[i])), std::string::npos);
        EXPECT_EQ(StoreUnder("master").size(), before);
        // Emptied so the saves for the following fields are not refused for this field's overlong
        // text.
        field->clear();
    }
    // The record saved in the last pass holds the notes at their full limit of 75; the earlier
    // fields were emptied by then.
    EXPECT_EQ(StoreUnder("master")[5].fields[5], std::string(75, 'x'));
}

// An address of 22 characters against the URL limit of 21 is refused whole, both for a new record
// and for a change.
TEST_F(PasswordManagerDialogTest, AnAddressThatDoesNotFitIsNotStoredCut) {
    Open();
    Activate("master");
    // Four values leave the e-mail and notes fields empty as the form opened them.
    Type({"mail", "me", "pw", "https://mail.yandex.ru"});
    Press("saveButton");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(StoreUnder("master").empty());
    // A change of a record is held to the same limit.
    Type({"mail", "me", "pw", "https://ya.ru"});
    Press("saveButton");
    // Cleared so only the refusal of the change is counted.
    ui.Clear();
    Type({"mail", "me", "pw", "https://mail.yandex.ru"});
    Press("changeButton");
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The refused change leaves the stored address as first saved.
    EXPECT_EQ(StoreUnder("master")[0].fields[3], "https://ya.ru");
}

TEST_F(PasswordManagerDialogTest, OnlyWebAddressesAreOpened) {
    Open();
    Activate("master");
    const struct {
        const char* typed;
        const char* opened;  // nullptr: refused with a message; "": nothing happens
    } cases[] = {
        {"example.org", "http://example.org"},
        {"https://ex.org/login", "https://ex.org/login"},
        {"", ""},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:ann@example.org", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        ui.Clear();
        Child<QLineEdit>(dialog.get(), "urlEdit")->setText(c.typed);
        Press("openUrlButton");
        if (c.opened == nullptr) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(ui.Messages().size(), 1u);
        } else if (*c.opened == '\0') {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(ui.Messages().empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QUrl(c.opened));
        }
    }
}

// Copying puts the password on the clipboard marked with the hint "secret", and the clipboard is
// emptied again within five seconds.
TEST_F(PasswordManagerDialogTest, ThePasswordGoesToTheClipboardAsASecretForAWhile) {
    Open();
    Activate("master");
    Child<QLineEdit>(dialog.get(), "passwordEdit")->setText("pin-1234");
    Child<QToolButton>(dialog.get(), "copyPasswordButton")->click();
    EXPECT_EQ(ClipboardText(), "pin-1234");
    EXPECT_EQ(ClipboardHint(), "secret");
    // Polls the event loop until the clipboard is empty, failing after 5000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(ClipboardText().isEmpty(), 5000);
}

// A password read from the store is not on the screen for anyone looking over a shoulder.
TEST_F(PasswordManagerDialogTest, ThePasswordShowsOnlyWhenAskedAndUntilTheNextRecord) {
    Open();
    Activate("master");
    // After these appends the first read wraps to record 1, so the reads below give "pin-1" then
    // "pin-2".
    for (const char* pin : {"pin-1", "pin-2"}) {
        Type({"label", "", pin, "", "", ""});
        Press("saveButton");
    }
    auto* password = Child<QLineEdit>(dialog.get(), "passwordEdit");
    auto* show = Child<QToolButton>(dialog.get(), "showPasswordButton");
    Press("readNextButton");
    EXPECT_EQ(password->text(), "pin-1");
    // A password read from the store starts hidden.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    Press("readNextButton");  // the next record is hidden again
    EXPECT_EQ(password->text(), "pin-2");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The show button is unticked too, so its state stays in step with the echo mode.
    EXPECT_FALSE(show->isChecked());
    show->click();
    Press("addButton");  // so is a new one
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    show->click();
    // Closing locks the window, so it must be activated again before the password field is
    // checked.
    Press("closeButton");  // and the window when it opens again
    dialog->show();
    Activate("master");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

// Closing hides the window and empties the fields; shown again it asks for the password first,
// still counts the one stored record and has no current record; Escape hides it as well.
TEST_F(PasswordManagerDialogTest, ClosingLocksAndEmptiesTheFields) {
    Open();
    Activate("master");
    Type({"a", "b", "c", "d", "e", "f"});
    Press("saveButton");
    Press("closeButton");
    EXPECT_FALSE(dialog->isVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Field(i), "");
    dialog->show();
    EXPECT_FALSE(RecordsShown());
    EXPECT_EQ(Panel("countPanel"), "Колличество записей: 1");
    EXPECT_EQ(Panel("currentPanel"), "Текущая запись:");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// `vorn pm add` while the window is open: neither loses the other's entry.
TEST_F(PasswordManagerDialogTest, AnEntryAddedMeanwhileElsewhereIsKept) {
    Open();
    Activate("master");
    {
        PasswordStore other(storePath);
        StoreEntry entry;
        entry.fields[0] = "from the command line";
        other.Append("master", entry);
    }
    Type({"from the window", "", "", "", "", ""});
    Press("saveButton");
    // A count of 2 means the window counts the records in the file, not only its own appends.
    EXPECT_EQ(Panel("countPanel"), "Колличество записей: 2");
    const std::vector<StoreEntry> stored = StoreUnder("master");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].fields[0], "from the command line");
    EXPECT_EQ(stored[1].fields[0], "from the window");
}

// With a folder where the store file should be, opening reports one error and later saves and
// reads add no further message.
TEST_F(PasswordManagerDialogTest, AnUnwritableStoreIsReportedNotFatal) {
    fs::create_directories(storePath);  // a folder where the file should be
    Open();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(ui.Messages()[0].starts_with("Ошибка работы с базой паролей: "));
    Activate("master");
    Press("saveButton");
    Press("readNextButton");
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(PasswordManagerDialogTest, EveryControlHasANameAndTabFollowsTheForm) {
    Open();
    Activate("master");
    // Tabbing from the title goes through the copy and show buttons beside the password before the
    // address field.
    ExpectAccessibleNames(dialog.get());
    EXPECT_EQ(TabOrder(Child<QWidget>(dialog.get(), "titleEdit"), 6),
              (QStringList{"titleEdit", "userNameEdit", "passwordEdit", "copyPasswordButton",
                           "showPasswordButton", "urlEdit"}));
}

}  // namespace
}  // namespace vorn::test
