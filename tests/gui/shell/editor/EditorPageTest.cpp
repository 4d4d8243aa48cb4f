// The crypto editor page: new, open, close with the offer to save, clear, the wrong password,
// the font box, the clipboard, and its keys beside the main window's.
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFontComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <deque>

#include "gui/ContainerWindowFixture.h"
#include "operations/notes/CryptoNote.h"
#include "platform/Cp1251.h"
#include "shell/MainWindow.h"
#include "shell/editor/EditorPage.h"
#include "shell/editor/InstallEditor.h"
#include "support/TempDir.h"

namespace vorn::shell {
namespace {

using test::Child;
using Kind = platform::RecordingUserInterface::Kind;
namespace fs = std::filesystem;

// The message a wrong password must produce; it is compared with what the recording interface was
// told.
const QString kWrongPassword = "Пароль неверный! Попробуйте ещё раз.";

// Each test gets a fresh temp folder as the install folder, a crypto API and dialog context built
// on the store, the interface and the wait window, and one page. The active and field members
// point at the page the helpers drive; the main-window subclass moves them to its own page.
class EditorPageTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-editor"};
    // The steps run in dependency order. InstallDir is written before the API reads the store, and
    // the context holds a reference to *api. The page is built from that context.
    void SetUp() override {
        root = temp_.path();
        store.WriteText(platform::settings::InstallDir, root.string());
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
        page = std::make_unique<EditorPage>(*context);
        Attach(*page);
        active = page.get();
        field = Child<QTextEdit>(page.get(), "noteEdit");
    }
    // Destroys the page before the answer lists and counters that its callbacks capture. Those
    // members are declared after page, so the fixture's own destructor would destroy them first.
    void TearDown() override { page.reset(); }

    // The page's dialogs answer from the test's lists; each records what it was asked.
    void Attach(EditorPage& p) {
        // Three choosers, in this order: the open dialog gets its starting folder, the save dialog
        // gets its preset name, and the password prompt gets its prompt text. Each records its
        // argument and returns the next queued answer.
        p.SetChoosers({
            [this](const QString& folder) {
                openFolders << folder;
                return Next(openAnswers);
            },
            [this](const QString& preset) {
                savePresets << preset;
                return Next(saveAnswers);
            },
            [this](const QString& prompt) {
                prompts << prompt;
                return Next(passwords);
            },
        });
        // Hints are collected so a test can check what was shown; saves counts each time the page
        // reports a save.
        p.SetHint([this](const QString& text) { hints << text; });
        p.SetSaved([this] { ++saves; });
    }
    // Returns an empty string once the list is used up, which the page treats as a cancelled
    // dialog or an empty password.
    static QString Next(std::deque<QString>& answers) {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

    // An open field is painted like the page's Base colour; a closed one is expected to take the
    // button face colour.
    QColor FieldColour() const { return field->palette().color(QPalette::Base); }
    QColor Face() const { return page->palette().color(QPalette::Button); }
    QColor WindowColour() const { return page->palette().color(QPalette::Base); }

    // Looks the button up under active, so the same helpers drive either the standalone page or
    // the one installed on the main window.
    void Click(const char* name) { Child<QAbstractButton>(active, name)->click(); }
    void NewNote(const QString& password) {
        // New asks for the password and then for its repeat, so the same answer is queued twice.
        passwords = {password, password};
        Click("newButton");
    }
    // A note written as `vorn note write` writes it; text in UTF-8, lines LF.
    fs::path WriteNote(const std::string& name, const std::string& password,
                       const std::string& text) {
        // The note file holds CP1251 text with CRLF line ends, so each LF becomes CRLF after
        // encoding. For example, "a\nb" is written as "a\r\nb".
        std::string lines;
        for (char c : platform::EncodeCp1251(text))
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return operations::SaveNote(root / name, platform::EncodeCp1251(password), lines).path;
    }
    // What `vorn note read` would find: the text below the password line, in UTF-8 with LF.
    std::string ReadNote(const fs::path& path, const std::string& password) {
        // The empty third argument and the expected Opened outcome mean the password must fit.
        // Every CR is then dropped, so a stored "a\r\nb" reads back as "a\nb".
        const operations::NoteOpenResult r =
            operations::OpenNoteFile(path, platform::EncodeCp1251(password), "");
        EXPECT_EQ(r.outcome, operations::NoteOpenOutcome::Opened) << path;
        std::string out;
        for (char c : platform::DecodeCp1251(r.body))
            if (c != '\r')
                out += c;
        return out;
    }
    // Close, answered No: the note goes unsaved.
    void CloseWithoutSaving() {
        // A closed page asks nothing, so queuing an answer here would leave it waiting for a later
        // question.
        if (!page->NoteOpen())
            return;
        ui.QueueAnswer(false);
        Click("closeButton");
    }
    // Close, answered Yes, saved under name.
    void CloseAndSave(const fs::path& target) {
        // Yes goes to the save question; the save dialog then returns target.
        ui.QueueAnswer(true);
        saveAnswers = {Q(target)};
        Click("closeButton");
    }

    fs::path root;
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    platform::WaitWindow wait;
    test::FakeOptions options;
    std::unique_ptr<service::VornCryptoAPI> api;
    std::unique_ptr<platform::DialogContext> context;
    std::unique_ptr<EditorPage> page;
    EditorPage* active = nullptr;  // the page the buttons are pressed on
    // The note field of the page in active.
    QTextEdit* field = nullptr;

    // Queues consumed by the choosers, front first.
    std::deque<QString> openAnswers, saveAnswers, passwords;
    // Records of what each chooser and the hint callback were given, in call order.
    QStringList openFolders, savePresets, prompts, hints;
    // Counts calls to the page's saved callback; it stays 0 while every save fails.
    int saves = 0;
};

// Checks a fresh page: no note open, a disabled field painted in the button face colour, spoken
// names on every control, font box settings and tab order.
TEST_F(EditorPageTest, StartsClosedInTheButtonFaceWithNamedControlsInTabOrder) {
    EXPECT_FALSE(page->NoteOpen());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(FieldColour(), Face());
    const std::vector<std::pair<const char*, QString>> named = {
        {"newButton", "Создать новый файл"},  {"openButton", "Открыть существующий файл"},
        {"copyButton", "Копировать в буфер"}, {"pasteButton", "Вставить из буфера"},
        {"clearButton", "очистить"},          {"closeButton", "закрыть"},
        {"noteEdit", "Текст заметки"},
    };
    // Every named control must have an accessibility interface, and its Name must be the Russian
    // text listed.
    for (const auto& [name, said] : named) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(Child<QWidget>(page.get(), name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), said) << name;
    }
    EXPECT_EQ(Child<QToolButton>(page.get(), "newButton")->toolTip(), "Создать новый файл");
    // A combo box says its current text as its name; the box's own name is its hint.
    auto* box = Child<QFontComboBox>(page.get(), "fontBox");
    EXPECT_EQ(box->accessibleName(), "Шрифт");
    EXPECT_EQ(box->toolTip(), "Шрифт");
    EXPECT_EQ(box->fontFilters(), QFontComboBox::ScalableFonts);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    field->setEnabled(true);  // the order as it is once a note is open
    // Walks nine focus steps from newButton and records the object name of each widget reached.
    QStringList order = test::TabOrder(Child<QWidget>(page.get(), "newButton"), 9);
    order.removeAll(QString());  // the font box's hidden list
    EXPECT_EQ(order, QStringList({"newButton", "openButton", "copyButton", "pasteButton", "fontBox",
                                  "clearButton", "closeButton", "noteEdit"}));
}

// New must clear text left in the field, ask for the password twice, show one hint, and leave the
// field open and painted in the window colour.
TEST_F(EditorPageTest, NewAsksThePasswordTwiceOpensTheFieldAndSavesUnderIt) {
    page->show();
    field->setPlainText("left from before");
    NewNote("тайна");
    EXPECT_EQ(prompts, QStringList({"Введите пароль:", "Повторите пароль:"}));
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].startsWith("Крипто-Редактор основан на алгоритме шифрования RijnDael."));
    EXPECT_TRUE(page->NoteOpen());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(FieldColour(), WindowColour());
    // Focus can only be checked when the page's window is active, which the test environment does
    // not always allow.
    EXPECT_TRUE(field->hasFocus() || !page->isActiveWindow());

    field->insertPlainText("Первая строка");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "second line");
    // A name with another extension is written as .cred.
    CloseAndSave(root / "diary.txt");
    // Only one question is asked, with the Information icon, and no message follows a successful
    // save.
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Сохранить изменения?"});
    EXPECT_EQ(ui.Calls().front().icon, platform::MessageIcon::Information);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(fs::exists(root / "diary.txt"));
    // Only the .cred name exists, and it opens with the note's password. The typed Return arrives
    // here as a single LF.
    EXPECT_EQ(ReadNote(root / "diary.cred", "тайна"), "Первая строка\nsecond line");
    EXPECT_FALSE(page->NoteOpen());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(FieldColour(), WindowColour()) << "closing does not repaint the field";
    EXPECT_EQ(saves, 1);
    // The note holds only cipher text: the words typed are nowhere in the file.
    const std::string file = test::ReadWholeFile(root / "diary.cred");
    EXPECT_EQ(file.find("second"), std::string::npos);
    EXPECT_EQ(file.find("тайна"), std::string::npos);
}

// A note saved over another existing note replaces it only after a question for that file;
// the note that is open goes back into its own file without one.
TEST_F(EditorPageTest, SavingOverAnotherNoteAsksFirstAndItsOwnFileDoesNot) {
    // This note uses a different password; its bytes are kept to prove that declining the replace
    // question leaves the file untouched.
    const fs::path other = WriteNote("other.cred", "чужой", "keep me");
    const std::string otherBytes = test::ReadWholeFile(other);
    const std::string replace = "Файл «" + other.string() + "» уже существует. Заменить его?";
    page->show();
    NewNote("тайна");
    field->insertPlainText("new text");
    ui.QueueAnswer(true);                   // Сохранить изменения? Да
    ui.QueueAnswer(false);                  // Заменить? Нет
    saveAnswers = {Q(root / "other.txt")};  // written as other.cred
    Click("closeButton");
    // The replace question names the file as it will be written, with the .cred extension.
    EXPECT_EQ(ui.Questions(), (std::vector<std::string>{"Сохранить изменения?", replace}));
    EXPECT_EQ(test::ReadWholeFile(other), otherBytes);
    EXPECT_TRUE(page->NoteOpen()) << "the text stays to be saved elsewhere";
    EXPECT_EQ(field->toPlainText(), "new text");

    // Clears the recorded calls so the next question count starts from zero.
    ui.Clear();
    CloseAndSave(root / "mine.cred");
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Сохранить изменения?"});
    EXPECT_EQ(ReadNote(root / "mine.cred", "тайна"), "new text");

    // Opened from mine.cred and saved back into it: no second question.
    ui.Clear();
    // The open dialog returns mine.cred and the password prompt returns тайна, so the note
    // reopened here is one saved to a file.
    openAnswers = {Q(root / "mine.cred")};
    passwords = {"тайна"};
    Click("openButton");
    ASSERT_TRUE(page->NoteOpen());
    field->insertPlainText("more ");
    CloseAndSave(root / "mine.cred");
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Сохранить изменения?"});
    EXPECT_NE(ReadNote(root / "mine.cred", "тайна").find("more "), std::string::npos);

    // A new note is no file's own: saving it over mine.cred asks again.
    ui.Clear();
    NewNote("тайна");
    field->insertPlainText("third");
    ui.QueueAnswer(true);
    ui.QueueAnswer(false);
    saveAnswers = {Q(root / "mine.cred")};
    Click("closeButton");
    // Two questions are asked: save, then replace. Replace was answered No, so mine.cred still
    // holds the earlier text.
    EXPECT_EQ(ui.Questions().size(), 2u);
    EXPECT_NE(ReadNote(root / "mine.cred", "тайна").find("more "), std::string::npos);
}

TEST_F(EditorPageTest, NewStopsOnAnEmptyPromptOrTwoDifferentPasswords) {
    // An empty answer to the first prompt stops New before the second prompt and before any
    // message.
    passwords = {""};
    Click("newButton");
    EXPECT_FALSE(page->NoteOpen());
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_TRUE(ui.Calls().empty());

    passwords = {"one", "two"};
    Click("newButton");
    EXPECT_FALSE(page->NoteOpen());
    // Different passwords end with one message and one beep, and no note is opened.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Пароли не совпадают! Заметка не создана."});
    EXPECT_EQ(ui.Beeps(), 1u);
}

TEST_F(EditorPageTest, ClosingWithNoDiscardsTheTextAndWritesNothing) {
    NewNote("pw");
    field->setPlainText("draft");
    ui.QueueAnswer(false);
    Click("closeButton");
    EXPECT_FALSE(page->NoteOpen());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // No save dialog was opened and nothing was written.
    EXPECT_TRUE(savePresets.isEmpty());
    EXPECT_TRUE(fs::is_empty(root));
    // A closed editor asks nothing.
    Click("closeButton");
    // The second close on a closed editor adds no question to the one counted before.
    EXPECT_EQ(ui.Questions().size(), 1u);
}

TEST_F(EditorPageTest, ANoteStaysOpenWhenThereIsNothingToSaveOrTheSaveIsCancelled) {
    NewNote("pw");
    // An empty field, and a field emptied by "очистить": Yes writes nothing.
    ui.QueueAnswer(true);
    Click("closeButton");
    field->setPlainText("text");
    Click("clearButton");
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_TRUE(page->NoteOpen()) << "clearing keeps the note open";
    ui.QueueAnswer(true);
    Click("closeButton");
    EXPECT_TRUE(savePresets.isEmpty()) << "no save dialog for an empty text";
    EXPECT_TRUE(page->NoteOpen());

    field->setPlainText("keep me");
    ui.QueueAnswer(true);
    // saveAnswers is empty, so the save dialog returns an empty string and counts as cancelled.
    Click("closeButton");  // the save dialog cancelled
    EXPECT_EQ(savePresets.size(), 1);
    EXPECT_TRUE(page->NoteOpen());
    EXPECT_EQ(field->toPlainText(), "keep me");
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(EditorPageTest, AFailedSaveReportsTheErrorAndKeepsTheNoteAndLeavesNoHalfFile) {
    NewNote("pw");
    field->setPlainText("precious");
    // A folder that is not there, and a name a folder already holds.
    fs::create_directory(root / "taken.cred");
    for (const fs::path& target : {root / "missing" / "n.cred", root / "taken.txt"}) {
        SCOPED_TRACE(target.string());
        ui.Clear();
        CloseAndSave(target);
        // Each failure must give exactly one message, with the Error icon, and keep the note open
        // with its text.
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Calls().back().icon, platform::MessageIcon::Error);
        EXPECT_TRUE(page->NoteOpen());
        EXPECT_EQ(field->toPlainText(), "precious");
    }
    EXPECT_TRUE(fs::is_directory(root / "taken.cred"));
    // Walks the whole tree; only the prepared folder may remain, so a failed write leaves no
    // partial or temporary file behind.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(root))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken.cred"});
    EXPECT_EQ(saves, 0);
}

TEST_F(EditorPageTest, ATextTheNoteCodePageLacksIsRefusedNotMangled) {
    NewNote("pw");
    // The snowman character has no CP1251 code, so the save must be refused and the message must
    // name the character.
    field->setPlainText("snow ☃ man");
    CloseAndSave(root / "n.cred");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("☃"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "n.cred"));
    EXPECT_TRUE(page->NoteOpen());
    EXPECT_EQ(field->toPlainText(), "snow ☃ man");
}

TEST_F(EditorPageTest, OpenShowsTheDateInThePasswordLinesPlaceAndASaveAddsOneLine) {
    const fs::path note = WriteNote("n.cred", "ключ", "Строка 1\nline 2");
    page->show();
    field->setPlainText("unsaved");
    openAnswers = {Q(note)};
    passwords = {"ключ"};
    Click("openButton");
    EXPECT_EQ(prompts, QStringList({"Введите пароль:"}));
    ASSERT_TRUE(page->NoteOpen());
    EXPECT_EQ(FieldColour(), WindowColour());
    // Three lines come back: a non-empty first line that is not the password, then the note's two
    // lines.
    const QStringList lines = field->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_NE(lines[0], "ключ");
    EXPECT_FALSE(lines[0].isEmpty());
    EXPECT_EQ(lines.mid(1), QStringList({"Строка 1", "line 2"}));

    // Saved again without edits, under the same name offered by the dialog.
    ui.QueueAnswer(true);
    saveAnswers = {Q(note)};
    Click("closeButton");
    // The save dialog is offered the opened file's own path.
    EXPECT_EQ(savePresets, QStringList({Q(note)}));
    // The first shown line is saved as a line of the note, so every save adds one line at the top.
    EXPECT_EQ(ReadNote(note, "ключ"), lines[0].toStdString() + "\nСтрока 1\nline 2");
    // The next open starts in the note's folder.
    Click("openButton");
    ASSERT_EQ(openFolders.size(), 2);
    EXPECT_TRUE(QFileInfo(openFolders[0]).isDir()) << "the documents or the home folder";
    EXPECT_EQ(openFolders[1], Q(root));
}

// The same wrong password is tried with no note open and with a note open. The page must beep
// before the message and keep its open or closed state.
TEST_F(EditorPageTest, AWrongPasswordBeepsReportsAndLeavesAnOpenNoteAsItWas) {
    const fs::path note = WriteNote("n.cred", "right", "secret");
    struct Case {
        const char* name;
        bool noteOpenBefore;
    };
    for (const Case& c : {Case{"no note open", false}, Case{"a note open", true}}) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        if (c.noteOpenBefore)
            NewNote("other");
        field->setPlainText("on screen");
        // Marks the text unchanged, so opening asks no save question and the single queued
        // password goes to the password prompt.
        field->document()->setModified(false);
        passwords = {"wrong"};
        page->OpenNote(Q(note));
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{kWrongPassword.toStdString()});
        ASSERT_FALSE(ui.Calls().empty());
        EXPECT_EQ(ui.Calls().front().kind, Kind::Beep);
        EXPECT_EQ(page->NoteOpen(), c.noteOpenBefore);
        // The open note keeps its text and its own password; a closed field shows nothing.
        EXPECT_EQ(field->toPlainText(), c.noteOpenBefore ? "on screen" : "");
        if (c.noteOpenBefore) {
            // Saving under "other" proves the open note kept its own password after the failed
            // open.
            CloseAndSave(root / "other.cred");
            EXPECT_EQ(ReadNote(root / "other.cred", "other"), "on screen");
        }
    }
}

// The answer to the save question decides things: Отмена keeps the draft, Нет drops it, and Да
// saves it. In the last two cases the second note opens.
TEST_F(EditorPageTest, AnotherNoteOpensOnlyAfterTheUnsavedOneIsSavedOrGivenUp) {
    const fs::path second = WriteNote("second.cred", "pw2", "second text");
    struct Case {
        const char* name;
        platform::Answer answer;
        bool secondOpens;
    };
    const Case cases[] = {
        {"Отмена", platform::Answer::Cancel, false},
        {"Нет", platform::Answer::No, true},
        {"Да", platform::Answer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        NewNote("pw1");
        QTest::keyClicks(field, "draft");
        ui.QueueChoice(c.answer);
        saveAnswers = {Q(root / "first.cred")};
        passwords = {"pw2"};
        page->OpenNote(Q(second));
        EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Сохранить изменения?"});
        // An opened note starts with one added line, so the note's text shows up at the end of the
        // field.
        EXPECT_EQ(field->toPlainText().endsWith("second text"), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(field->toPlainText(), "draft");
            // The queued password is still there, so no password prompt was shown.
            EXPECT_EQ(passwords.size(), 1u) << "no password asked";
        }
        EXPECT_EQ(fs::exists(root / "first.cred"), c.answer == platform::Answer::Yes);
        if (c.answer == platform::Answer::Yes) {
            EXPECT_EQ(ReadNote(root / "first.cred", "pw1"), "draft");
        }
        // Removes first.cred and closes the page so the next case starts from a clean folder and a
        // closed page.
        fs::remove(root / "first.cred");
        CloseWithoutSaving();
    }
    // A note opened and left unchanged goes without a question, as does the open button's.
    ui.Clear();
    // A note just opened has no unsaved changes, so opening it again through the button asks
    // nothing.
    passwords = {"pw2"};
    page->OpenNote(Q(second));
    ASSERT_TRUE(page->NoteOpen());
    EXPECT_FALSE(page->UnsavedChanges());
    passwords = {"pw2"};
    openAnswers = {Q(second)};
    Click("openButton");
    EXPECT_TRUE(ui.Questions().empty());
    QTest::keyClicks(field, "more");
    EXPECT_TRUE(page->UnsavedChanges());
    openFolders.clear();
    // After typing, Отмена on the open button stops before the file dialog. The new button then
    // asks its own save question.
    ui.QueueChoice(platform::Answer::Cancel);
    Click("openButton");
    Click("newButton");
    EXPECT_EQ(ui.Questions().size(), 2u);
    EXPECT_TRUE(field->toPlainText().contains("more"));
    EXPECT_TRUE(openFolders.isEmpty()) << "no file dialog after Отмена";
}

TEST_F(EditorPageTest, AnEmptyPromptOrAMissingFileOpensNothing) {
    const fs::path note = WriteNote("n.cred", "pw", "text");
    NewNote("mine");
    field->setPlainText("my draft");
    // An empty password opens nothing; the draft stays, and no message is shown.
    passwords = {""};
    page->OpenNote(Q(note));  // from the file list: the text stays
    EXPECT_EQ(field->toPlainText(), "my draft");
    EXPECT_TRUE(page->NoteOpen());
    EXPECT_TRUE(ui.Calls().empty());
    // The open note keeps its own password for its save.
    CloseAndSave(root / "mine.cred");
    EXPECT_EQ(ReadNote(root / "mine.cred", "mine"), "my draft");

    passwords = {"pw"};
    // A missing file gives one message naming it. The page stays closed after the save above.
    page->OpenNote(Q(root / "gone.cred"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("gone.cred"), std::string::npos);
    EXPECT_FALSE(page->NoteOpen());
}

TEST_F(EditorPageTest, FontGoesToTheSelectionOrToTheWholeDefault) {
    NewNote("pw");
    field->setPlainText("abc def");
    auto* box = Child<QFontComboBox>(page.get(), "fontBox");
    ASSERT_GT(box->count(), 1);
    const QString before = field->document()->defaultFont().family();
    int other = 0;
    // Skips entries equal to the current default family, so setting the chosen family is a real
    // change.
    while (other < box->count() && box->itemText(other) == before)
        ++other;
    ASSERT_LT(other, box->count());
    const QString family = box->itemText(other);

    QTextCursor select = field->textCursor();
    select.setPosition(0);
    // Selects "abc", positions 0 to 3. The font is expected only within that run, so position 2
    // has the family, position 6 in "def" has none, and the default stays unchanged.
    select.setPosition(3, QTextCursor::KeepAnchor);
    field->setTextCursor(select);
    box->setCurrentIndex(other);
    QTextCursor at = field->textCursor();
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList(), QStringList({family}));
    at.setPosition(6);
    EXPECT_TRUE(at.charFormat().fontFamilies().toStringList().isEmpty());
    EXPECT_EQ(field->document()->defaultFont().family(), before);

    QTextCursor none = field->textCursor();
    none.clearSelection();
    field->setTextCursor(none);
    // Picks an index different from other, so the current item changes again. With no selection,
    // the new family becomes the document's default font.
    box->setCurrentIndex(other == 0 ? 1 : 0);
    EXPECT_EQ(field->document()->defaultFont().family(), box->currentText());
}

TEST_F(EditorPageTest, CopyAndPasteGoThroughTheClipboardIntoAnOpenNoteOnly) {
    QApplication::clipboard()->setText("from outside");
    // Pasting into a closed field does nothing.
    Click("pasteButton");
    EXPECT_TRUE(field->toPlainText().isEmpty()) << "nothing is pasted into a closed field";
    NewNote("pw");
    Click("pasteButton");
    EXPECT_EQ(field->toPlainText(), "from outside");
    field->selectAll();
    field->setPlainText("copy this");
    // setPlainText drops the earlier selection, so the text is selected again before copying.
    field->selectAll();
    Click("copyButton");
    EXPECT_EQ(QApplication::clipboard()->text(), "copy this");
}

// --- On the main window --------------------------------------------------------------------

class EditorOnMainWindowTest : public EditorPageTest {
  protected:
    // Base setup runs first; the editor is then installed into a main window. Shutdown and Shred
    // are counted, and the helpers move to the installed page. The wait for an active window lets
    // key presses reach the focused widget.
    void SetUp() override {
        EditorPageTest::SetUp();
        window = std::make_unique<MainWindow>();
        window->SetShutdown([this] {
            ++shutdowns;
            return true;
        });
        window->BindCommand(platform::Command::Shred, [this] { ++shreds; });
        onWindow = &InstallEditor(*context, *window);
        Attach(*onWindow);
        active = onWindow;
        field = Child<QTextEdit>(onWindow, "noteEdit");
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // The window goes first, while the base fixture's context and lists still exist.
        window.reset();
        EditorPageTest::TearDown();
    }
    std::unique_ptr<MainWindow> window;
    EditorPage* onWindow = nullptr;
    int shutdowns = 0;
    int shreds = 0;
};

TEST_F(EditorOnMainWindowTest, ANoteFromTheFileListOpensOnTheEditorPage) {
    const fs::path note = WriteNote("n.cred", "pw", "hello");
    auto* pages = Child<QTabWidget>(window.get(), "pages");
    ASSERT_EQ(pages->currentWidget()->objectName(), "fileManagerTab");
    EXPECT_TRUE(Child<QWidget>(window.get(), "editorTab")->isAncestorOf(onWindow));
    passwords = {"pw"};
    // Opening a note as a path command switches the tabs from the file manager to the editor page
    // and opens the note there.
    ASSERT_TRUE(window->RunPathCommand(platform::Command::OpenNote, Q(note)));
    EXPECT_EQ(pages->currentWidget()->objectName(), "editorTab");
    EXPECT_TRUE(onWindow->NoteOpen());
    EXPECT_TRUE(field->toPlainText().endsWith("\nhello"));
}

TEST_F(EditorOnMainWindowTest, CutAndSaveKeysInTheTextNeitherEndTheProgramNorShred) {
    window->SelectEditorPage();
    NewNote("pw");
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "cut me");
    field->selectAll();
    // Inside the text, Ctrl+X cuts to the clipboard and does not end the program. Ctrl+S below
    // likewise leaves Shred uncalled.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shutdowns, 0);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), "cut me");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), "cut me");

    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shreds, 0);
    EXPECT_EQ(field->toPlainText(), "cut me");
    // Away from the text the window's own keys work as before.
    auto* button = Child<QWidget>(onWindow, "clearButton");
    button->setFocus();
    // With focus on a page button, Ctrl+S reaches the window's Shred command.
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shreds, 1);
}

TEST_F(EditorOnMainWindowTest, EndingTheProgramAsksAboutAnUnsavedNote) {
    struct Way {
        const char* name;
        std::function<void()> end;
    };
    // The four ways of ending the program, each driven through the same three answers below.
    const std::vector<Way> ways = {
        {"Esc", [this] { QTest::keyClick(window.get(), Qt::Key_Escape); }},
        {"title-bar close", [this] { window->close(); }},
        {"Выход", [this] { Child<QAction>(window.get(), "exitAction")->trigger(); }},
        {"tray Выход", [this] { Child<QAction>(window.get(), "trayExitAction")->trigger(); }},
    };
    auto* pages = Child<QTabWidget>(window.get(), "pages");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ui.Clear();
        window->show();
        window->SelectFileManagerPage();
        NewNote("pw");
        QTest::keyClicks(field, "unsaved");
        // Moves away from the editor so the check below shows that Отмена brings the editor page
        // back into view.
        window->SelectFileManagerPage();
        // Отмена: the program and the text stay, and the note is in sight.
        ui.QueueChoice(platform::Answer::Cancel);
        way.end();
        EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Сохранить изменения?"});
        EXPECT_EQ(shutdowns, 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(field->toPlainText(), "unsaved");
        EXPECT_EQ(pages->currentWidget()->objectName(), "editorTab");
        // Да with the save dialog cancelled: nothing was saved, so nothing ends either.
        ui.QueueChoice(platform::Answer::Yes);
        saveAnswers = {};
        way.end();
        EXPECT_EQ(shutdowns, 0);
        EXPECT_EQ(field->toPlainText(), "unsaved");
        // Да and saved: the note is written, then the program ends.
        ui.QueueChoice(platform::Answer::Yes);
        const fs::path target =
            root / (std::string("saved-") + std::to_string(&way - &ways[0]) + ".cred");
        saveAnswers = {Q(target)};
        way.end();
        EXPECT_EQ(shutdowns, 1);
        EXPECT_EQ(ReadNote(target, "pw"), "unsaved");
        // Resets the counter so the next way's checks start from zero.
        shutdowns = 0;
    }
    // Нет ends without writing; an unchanged or closed note ends without a question.
    ui.Clear();
    window->show();
    NewNote("pw");
    QTest::keyClicks(field, "dropped");
    ui.QueueChoice(platform::Answer::No);
    window->close();
    // Нет ends the program after one question and writes nothing.
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(ui.Questions().size(), 1u);
    ui.Clear();
    window->show();
    // With no unsaved note left, closing ends the program without a question.
    window->close();
    EXPECT_EQ(shutdowns, 2);
    EXPECT_TRUE(ui.Questions().empty());
}

}  // namespace
}  // namespace vorn::shell
