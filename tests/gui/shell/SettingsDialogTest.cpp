// The settings dialog: reading the store with its first-run rule, writing back, the controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "gui/GuiTestSupport.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/KeyCombination.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {
namespace {

namespace names = platform::settings;
using test::Child;

// The exact message the dialog reports when a setting it reads is missing. The empty-store test
// and the missing-number test both expect it to be reported once, and as the only message.
constexpr char kFirstRun[] = "Программа запущена впервые! Запустите модуль настройки.";

// The dialog's controls, found by their object names as a user's tools would find them.
struct Controls {
    // Each control is looked up by its object name, so renaming a control in the dialog breaks
    // these lookups and every test that uses them.
    explicit Controls(QWidget* d)
        : md5Button(Child<QRadioButton>(d, "md5Button")),
          sha1Button(Child<QRadioButton>(d, "sha1Button")),
          defragmentMemoryBox(Child<QCheckBox>(d, "defragmentMemoryBox")),
          registerEncBox(Child<QCheckBox>(d, "registerEncBox")),
          registerPkyBox(Child<QCheckBox>(d, "registerPkyBox")),
          registerSigBox(Child<QCheckBox>(d, "registerSigBox")),
          showTipsBox(Child<QCheckBox>(d, "showTipsBox")),
          initVectorsBox(Child<QCheckBox>(d, "initVectorsBox")),
          autostartBox(Child<QCheckBox>(d, "autostartBox")),
          acsSizeSpin(Child<QSpinBox>(d, "acsSizeSpin")),
          alarmKeyEdit(Child<QKeySequenceEdit>(d, "alarmKeyEdit")),
          alarmDirEdit(Child<QLineEdit>(d, "alarmDirEdit")),
          defaultKeyEdit(Child<QLineEdit>(d, "defaultKeyEdit")) {}
    // The pointers are children of the dialog and live only as long as it does. The fixture
    // declares the dialog before these controls, so it is built first.
    QRadioButton *md5Button, *sha1Button;
    QCheckBox *defragmentMemoryBox, *registerEncBox, *registerPkyBox, *registerSigBox, *showTipsBox,
        *initVectorsBox, *autostartBox;
    QSpinBox* acsSizeSpin;
    QKeySequenceEdit* alarmKeyEdit;
    QLineEdit *alarmDirEdit, *defaultKeyEdit;
};

// Google Test builds a new fixture for each test, so each test starts with an empty memory store,
// an empty recording UI and a new dialog. The members are initialised in declaration order: the
// store and UI first, because the dialog holds references to them, then the dialog, then the
// lookups into it.
struct SettingsDialogTest : ::testing::Test {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    SettingsDialog dialog{store, ui};
    Controls c{&dialog};
    // A real folder that exists, so the alarm folder that FillStore writes passes the dialog's
    // checks for existence and for refusing the root folder, the home folder and symlinks.
    QTemporaryDir secret;  // the alarm folder the full store names
    // The alarm folder's note does not depend on the disk the test folders are on; it has a
    // test of its own.
    const bool quietReach = [this] {
        // The lambda runs during construction, so the probe is set before any test body runs. A
        // probe that returns no findings gives no note, so the message lists only hold what each
        // test expects. The test for the reach note replaces this probe with its own.
        dialog.SetReachProbe(
            [](const std::filesystem::path&) { return std::vector<operations::ReachFinding>{}; });
        return true;
    }();

    // Every value differs from the dialog's default: hash 2 rather than 5, ACS 120 rather than 30,
    // and the alarm combination Ctrl+Shift+F12 rather than Ctrl+Alt+A. RegPKY and RegUUE are false
    // and the other flags are true, so reading a store and resetting it can be told apart.
    void FillStore() {
        store.WriteFlag(names::DefragmentMemory, true);
        store.WriteText(names::DefaultKey, "/keys/me.pky");
        store.WriteFlag(names::RegENC, true);
        store.WriteFlag(names::RegPKY, false);
        store.WriteFlag(names::RegSIG, true);
        store.WriteFlag(names::RegUUE, false);
        store.WriteFlag(names::Tip, true);
        store.WriteFlag(names::Vector, true);
        store.WriteFlag(names::cb_close, true);
        store.WriteNumber(names::Hash, 2);
        store.WriteNumber(names::ACS, 120);
        store.WriteText(names::Alarm, "Ctrl+Shift+F12");
        // The alarm folder is the temporary folder, so it exists for the whole test.
        store.WriteText(names::AlarmDir, secret.path().toStdString());
    }
    // OK is what writes the controls back to the store. The dialog is shown first, as a user would
    // see it.
    void Close() {
        dialog.show();
        Child<QPushButton>(&dialog, "okButton")->click();
    }
};

// Reading an empty store stops at the first missing setting, reports the first-run message once
// and returns false. The controls keep their defaults: SHA-1, 30 and Ctrl+Alt+A.
TEST_F(SettingsDialogTest, EmptyStoreStopsAtTheFirstFlagAndOneCloseWritesEveryValue) {
    EXPECT_FALSE(dialog.LoadSettings());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kFirstRun});
    EXPECT_TRUE(c.sha1Button->isChecked());
    EXPECT_EQ(c.acsSizeSpin->value(), 30);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+A");

    // A single OK writes all 13 names the dialog owns. The defaults come out as Hash 5 (the number
    // for SHA-1), ACS 30, the Ctrl+Alt+A alarm and a cb_close flag of false.
    Close();
    for (std::string_view name :
         {names::DefaultKey, names::DefragmentMemory, names::RegENC, names::RegPKY, names::RegSIG,
          names::RegUUE, names::Tip, names::Vector, names::cb_close, names::Hash, names::ACS,
          names::Alarm, names::AlarmDir})
        EXPECT_TRUE(store.Exists(name)) << name;
    EXPECT_EQ(store.ReadNumber(names::Hash), 5);
    EXPECT_EQ(store.ReadNumber(names::ACS), 30);
    EXPECT_EQ(store.ReadText(names::Alarm), "Ctrl+Alt+A");
    EXPECT_EQ(store.ReadFlag(names::cb_close), false);
    // Names the dialog does not write stay absent, so the first-run state stays with whatever
    // writes FirstRun.
    for (std::string_view name : {names::Language, names::FirstRun, names::Server})
        EXPECT_FALSE(store.Exists(name)) << name;
}

// When every name is present, nothing is shown to the user. The loaded alarm combination is
// registered once through alarmHotKeyAdded.
TEST_F(SettingsDialogTest, FullStoreIsReadIntoEveryControlAndWrittenBackUnchanged) {
    FillStore();
    QSignalSpy hotKeys(&dialog, &SettingsDialog::alarmHotKeyAdded);
    EXPECT_TRUE(dialog.LoadSettings());
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(c.defragmentMemoryBox->isChecked());
    EXPECT_EQ(c.defaultKeyEdit->text(), "/keys/me.pky");
    EXPECT_TRUE(c.registerEncBox->isChecked());
    EXPECT_FALSE(c.registerPkyBox->isChecked());
    EXPECT_TRUE(c.registerSigBox->isChecked());
    EXPECT_TRUE(c.showTipsBox->isChecked());
    EXPECT_TRUE(c.initVectorsBox->isChecked());
    EXPECT_TRUE(dialog.CloseMinimises());
    EXPECT_TRUE(c.md5Button->isChecked());
    EXPECT_EQ(c.acsSizeSpin->value(), 120);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Shift+F12");
    EXPECT_EQ(hotKeys.count(), 1);
    EXPECT_EQ(c.alarmDirEdit->text(), secret.path());

    // Every value is copied as text before OK. Comparing the text afterwards shows that flags and
    // numbers are written back in the same form, not just with the same meaning.
    platform::MemorySettingsStore before;
    for (const std::string& name : store.Names())
        before.WriteText(name, *store.ReadText(name));
    Close();
    for (const std::string& name : store.Names())
        EXPECT_EQ(store.ReadText(name), before.ReadText(name)) << name;
}

// Reading runs in a fixed order: the hash choice before ACS, and ACS before the alarm key and
// folder. Removing ACS leaves the hash as loaded (MD5 for 2), while ACS and every control after it
// keep their defaults. The alarm folder field stays empty.
TEST_F(SettingsDialogTest, MissingNumberStopsThereAndLaterControlsKeepTheirState) {
    FillStore();
    store.Remove(names::ACS);
    EXPECT_FALSE(dialog.LoadSettings());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kFirstRun});
    EXPECT_TRUE(c.md5Button->isChecked());        // read before the gap
    EXPECT_EQ(c.acsSizeSpin->value(), 30);        // the gap itself
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+A");  // after it
    EXPECT_EQ(c.alarmDirEdit->text(), "");
}

// An out-of-range hash is not treated as a gap. LoadSettings still returns true, and the value
// falls back to SHA-1. For example, 7 gives a HashNumber of 5.
TEST_F(SettingsDialogTest, HashOutsideOneToFiveKeepsSha1) {
    FillStore();
    store.WriteNumber(names::Hash, 7);
    EXPECT_TRUE(dialog.LoadSettings());
    EXPECT_TRUE(c.sha1Button->isChecked());
    EXPECT_EQ(dialog.HashNumber(), 5);
}

// Reset sets ACS back to 30, clears the default key and selects SHA-1. Every other control keeps
// the value it loaded.
TEST_F(SettingsDialogTest, ResetTouchesOnlyItsThreeControls) {
    FillStore();
    dialog.LoadSettings();
    Child<QPushButton>(&dialog, "resetButton")->click();
    EXPECT_EQ(c.acsSizeSpin->value(), 30);
    EXPECT_EQ(c.defaultKeyEdit->text(), "");
    EXPECT_TRUE(c.sha1Button->isChecked());
    EXPECT_TRUE(c.defragmentMemoryBox->isChecked());
    EXPECT_TRUE(c.registerEncBox->isChecked());
    EXPECT_TRUE(c.showTipsBox->isChecked());
    EXPECT_TRUE(dialog.CloseMinimises());
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Shift+F12");
    EXPECT_EQ(c.alarmDirEdit->text(), secret.path());
}

// The spin box clamps values to 3..300, so 1 becomes 3 and 1000 becomes 300. The text colour
// follows the value: 60 and 51 are blue, 150 is dark red (0x80,0,0), and 250 and 40 are red.
TEST_F(SettingsDialogTest, AcsStaysInRangeAndIsColouredByValue) {
    c.acsSizeSpin->setValue(1);
    EXPECT_EQ(c.acsSizeSpin->value(), 3);
    c.acsSizeSpin->setValue(1000);
    EXPECT_EQ(c.acsSizeSpin->value(), 300);
    const std::vector<std::pair<int, QColor>> steps = {
        {60, Qt::blue}, {150, QColor(0x80, 0, 0)}, {250, Qt::red}, {40, Qt::red}, {51, Qt::blue}};
    for (const auto& [value, colour] : steps) {
        c.acsSizeSpin->setValue(value);
        EXPECT_EQ(c.acsSizeSpin->palette().color(QPalette::Text), colour) << value;
    }
}

// Each chooser is a callable that the browse button calls. An empty string counts as cancelled and
// leaves the field alone. An existing folder is taken without a message.
TEST_F(SettingsDialogTest, ChoosersFillTheirFieldsAndRefuseAMissingFolder) {
    QTemporaryDir dir;
    dialog.SetKeyFileChooser([] { return QString("/keys/other.pky"); });
    Child<QPushButton>(&dialog, "browseDefaultKeyButton")->click();
    EXPECT_EQ(c.defaultKeyEdit->text(), "/keys/other.pky");
    dialog.SetKeyFileChooser([] { return QString(); });  // cancelled: kept
    Child<QPushButton>(&dialog, "browseDefaultKeyButton")->click();
    EXPECT_EQ(c.defaultKeyEdit->text(), "/keys/other.pky");

    dialog.SetFolderChooser([&] { return dir.path(); });
    Child<QPushButton>(&dialog, "browseAlarmDirButton")->click();
    EXPECT_EQ(c.alarmDirEdit->text(), dir.path());
    EXPECT_TRUE(ui.Calls().empty());

    // Cancelling the chooser keeps the folder that was set, without a word.
    dialog.SetFolderChooser([] { return QString(); });
    Child<QPushButton>(&dialog, "browseAlarmDirButton")->click();
    EXPECT_EQ(c.alarmDirEdit->text(), dir.path());
    EXPECT_TRUE(ui.Calls().empty());

    // The folder "gone" is never created. The dialog clears the field, beeps once and reports a
    // missing folder.
    dialog.SetFolderChooser([&] { return dir.filePath("gone"); });
    Child<QPushButton>(&dialog, "browseAlarmDirButton")->click();
    EXPECT_EQ(c.alarmDirEdit->text(), "");
    EXPECT_EQ(ui.Beeps(), 1u);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Указанного каталога не существует!"});
}

// The alarm destroys its folder without a question: the dialog keeps only a folder it may
// destroy, says why it refuses one, and stays open on it; "~/x" is the home folder's x.
TEST_F(SettingsDialogTest, AlarmFolderTakesOnlyAFolderTheAlarmMayDestroy) {
    // The test makes a real folder and a symlink under the home folder, because paths written with
    // "~" and the home-folder refusals depend on the real home path. Both are removed at the end.
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(home + "/alarm-x"));
    ASSERT_TRUE(QFile::link(secret.path(), home + "/alarm-link"));
    dialog.show();
    // Each entry is refused for a different reason: the root folder, a relative path, the home
    // folder itself, a path that resolves above home, "~" alone, two folders that do not exist,
    // and a symlink whose target would be accepted.
    const QString refused[] = {"/",
                               "alarmrel",
                               home,
                               home + "/..",
                               "~",
                               "~/alarm-absent",
                               secret.path() + "/absent",
                               home + "/alarm-link"};
    // The fresh store has no AlarmDir. Each refusal therefore leaves the dialog open, keeps the
    // typed text and stores nothing.
    for (const QString& typed : refused) {
        c.alarmDirEdit->setText(typed);
        Child<QPushButton>(&dialog, "okButton")->click();
        EXPECT_TRUE(dialog.isVisible()) << typed.toStdString();
        EXPECT_EQ(c.alarmDirEdit->text(), typed);
        EXPECT_FALSE(store.Exists(names::AlarmDir)) << typed.toStdString();
    }
    // Each refusal gives exactly one message and one beep. The first message quotes the refused
    // path, here "/".
    ASSERT_EQ(ui.Messages().size(), std::size(refused));
    EXPECT_EQ(ui.Beeps(), std::size(refused));
    EXPECT_NE(ui.Messages()[0].find("\"/\""), std::string::npos) << ui.Messages()[0];

    // "~/alarm-x" is expanded before it is stored, so the store holds the absolute home path and
    // not the tilde form.
    c.alarmDirEdit->setText("~/alarm-x");
    Child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(store.ReadText(names::AlarmDir), (home + "/alarm-x").toStdString());

    // The chooser cannot pick one either; the folder that was set stays.
    dialog.SetFolderChooser([] { return QString("/"); });
    Child<QPushButton>(&dialog, "browseAlarmDirButton")->click();
    EXPECT_EQ(c.alarmDirEdit->text(), home + "/alarm-x");
    QFile::remove(home + "/alarm-link");
    QDir(home + "/alarm-x").removeRecursively();
}

// The alarm destroys its folder silently: where the overwrite cannot reach, the settings say
// so once, when the folder is chosen (by the chooser or typed), and still take it.
TEST_F(SettingsDialogTest, AChosenAlarmFolderWhereOverwritingCannotReachGetsItsNoteOnce) {
    QTemporaryDir dir;
    std::vector<std::filesystem::path> asked;
    // The probe records each path it is asked about and reports a network location. This makes the
    // dialog add a note, and the count of calls can be checked at the end.
    dialog.SetReachProbe([&](const std::filesystem::path& path) {
        asked.push_back(path);
        return std::vector<operations::ReachFinding>{{operations::ReachKind::Network, "nas:/vol"}};
    });
    dialog.show();
    dialog.SetFolderChooser([&] { return dir.path(); });
    Child<QPushButton>(&dialog, "browseAlarmDirButton")->click();
    EXPECT_EQ(c.alarmDirEdit->text(), dir.path());
    // Choosing a folder gives one note. It names the folder to be destroyed and the location of
    // the finding in parentheses, and the folder is still taken.
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string note = ui.Messages()[0];
    EXPECT_NE(note.find("По тревоге каталог \"" + dir.path().toStdString() + "\" будет уничтожен"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("Файл лежит на другом компьютере (nas:/vol)"), std::string::npos) << note;
    // OK on the same folder says nothing more, and stores it.
    Child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(store.ReadText(names::AlarmDir), dir.path().toStdString());
    // The stored folder is not noted again; another one typed is.
    QTemporaryDir other;
    // Typing the stored folder again adds no note. A different folder is probed, gets its own note
    // and is still stored.
    dialog.show();
    c.alarmDirEdit->setText(dir.path());
    Child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(ui.Messages().size(), 1u);
    dialog.show();
    c.alarmDirEdit->setText(other.path());
    Child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(store.ReadText(names::AlarmDir), other.path().toStdString());
    // The probe was asked twice: once for the chosen folder and once for the other one.
    EXPECT_EQ(asked.size(), 2u);
}

// The plain colour is read before any change. After reset the figure returns to that colour, not
// to blue.
TEST_F(SettingsDialogTest, ResetBringsTheAcsFigureBackToItsPlainColour) {
    const QColor plain = c.acsSizeSpin->palette().color(QPalette::Text);
    c.acsSizeSpin->setValue(250);
    ASSERT_EQ(c.acsSizeSpin->palette().color(QPalette::Text), Qt::red);
    Child<QPushButton>(&dialog, "resetButton")->click();
    EXPECT_EQ(c.acsSizeSpin->value(), 30);
    EXPECT_EQ(c.acsSizeSpin->palette().color(QPalette::Text), plain);
}

// Backspace and Delete clear the combination instead of being recorded as keys.
TEST_F(SettingsDialogTest, HotKeyFieldClearsOnBackspaceOrDeleteAndRefusesABareKey) {
    dialog.show();
    c.alarmKeyEdit->setFocus();
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        c.alarmKeyEdit->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
        QTest::keyClick(c.alarmKeyEdit, key);
        EXPECT_EQ(dialog.AlarmText(), "") << key;
    }
    c.alarmKeyEdit->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    struct Case {
        QKeySequence typed;
        const char* kept;
    };
    // A bare key, Shift plus a key, or a bare function key is refused, and the field keeps
    // Ctrl+Alt+Q. Alt with a function key is accepted. For a sequence of two chords only the first
    // is kept, so Ctrl+X then Y gives Ctrl+X.
    const Case cases[] = {
        {QKeySequence(Qt::Key_A), "Ctrl+Alt+Q"},
        {QKeySequence(Qt::SHIFT | Qt::Key_A), "Ctrl+Alt+Q"},
        {QKeySequence(Qt::Key_F5), "Ctrl+Alt+Q"},
        {QKeySequence(Qt::ALT | Qt::Key_F5), "Alt+F5"},
        {QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_X), QKeyCombination(Qt::Key_Y)), "Ctrl+X"},
    };
    for (const Case& k : cases) {
        c.alarmKeyEdit->setKeySequence(k.typed);
        EXPECT_EQ(dialog.AlarmText(), k.kept) << k.typed.toString().toStdString();
    }
    // The three refused cases beep once each. Clearing with Backspace or Delete does not beep.
    EXPECT_EQ(ui.Beeps(), 3u);
}

// The check covers every widget that takes tab focus, except widgets with Qt's internal "qt_"
// names and the inner editors of the spin box and the key sequence edit.
TEST_F(SettingsDialogTest, EveryControlHasAnAccessibleNameAndTabFollowsTheColumns) {
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().startsWith("qt_"))
            continue;
        if (!w->parentWidget() || w->parentWidget()->inherits("QAbstractSpinBox") ||
            w->parentWidget()->inherits("QKeySequenceEdit"))
            continue;  // the inner editors of compound fields
        // What a screen reader says: the explicit name, a label's buddy text, a caption.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
    }
    // The browse button only shows ":::", so its accessible name has to be set explicitly. The
    // folder field takes its name from the text of the label it is the buddy of.
    EXPECT_EQ(Child<QPushButton>(&dialog, "browseAlarmDirButton")->text(), ":::");
    EXPECT_EQ(Child<QPushButton>(&dialog, "browseAlarmDirButton")->accessibleName(),
              "Обзор каталога…");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(c.alarmDirEdit)->text(QAccessible::Name),
              "Уничтожаемый каталог:");

    // The tab order runs through the five hash choices, the four register boxes, ACS, the five
    // option boxes, the alarm key and its button, the alarm folder and its button, the default key
    // and its button, then reset and OK.
    const QStringList expected = {"md4Button",
                                  "md5Button",
                                  "ripemd128Button",
                                  "ripemd160Button",
                                  "sha1Button",
                                  "registerEncBox",
                                  "registerPkyBox",
                                  "registerSigBox",
                                  "registerUueBox",
                                  "acsSizeSpin",
                                  "defragmentMemoryBox",
                                  "showTipsBox",
                                  "initVectorsBox",
                                  "autostartBox",
                                  "closeMinimisesBox",
                                  "alarmKeyEdit",
                                  "addAlarmKeyButton",
                                  "alarmDirEdit",
                                  "browseAlarmDirButton",
                                  "defaultKeyEdit",
                                  "browseDefaultKeyButton",
                                  "resetButton",
                                  "okButton"};
    QStringList order;
    // The focus chain is circular. The walk is therefore bounded by the length of the expected
    // list, and it skips widgets without tab focus, unnamed ones and those with "qt_" names.
    QWidget* w = Child<QRadioButton>(&dialog, "md4Button");
    for (int i = 0; i < expected.size() && w; ++i) {
        order << w->objectName();
        do
            w = w->nextInFocusChain();
        while (w && (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty() ||
                     w->objectName().startsWith("qt_")));
    }
    EXPECT_EQ(order, expected);
}

// Ctrl+Alt+F1, F12, Backspace and Delete are each refused as they are set. The field keeps
// Ctrl+Alt+Q, and there is one message naming the combination and one beep. Clearing the UI each
// time keeps the counts per combination.
TEST_F(SettingsDialogTest, HotKeyFieldRefusesWhatTheXServerAndTheConsoleKeepSayingWhy) {
    dialog.show();
    QSignalSpy added(&dialog, &SettingsDialog::alarmHotKeyAdded);
    c.alarmKeyEdit->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    for (QKeyCombination kept :
         {Qt::CTRL | Qt::ALT | Qt::Key_F1, Qt::CTRL | Qt::ALT | Qt::Key_F12,
          Qt::CTRL | Qt::ALT | Qt::Key_Backspace, Qt::CTRL | Qt::ALT | Qt::Key_Delete}) {
        const std::string name = KeyCombinationText(kept).toStdString();
        SCOPED_TRACE(name);
        ui.Clear();
        c.alarmKeyEdit->setKeySequence(QKeySequence(kept));
        EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+Q");
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].find(name), std::string::npos) << ui.Messages()[0];
        EXPECT_NE(ui.Messages()[0].find("занято системой"), std::string::npos);
        EXPECT_EQ(ui.Beeps(), 1u);
    }
    // A combination set without the field's check is refused by "Добавить" as well.
    {
        // Blocking the edit's signals skips the check the field runs when it changes, so
        // Ctrl+Alt+F3 gets into the field. "Add" then checks again, refuses it with a message and
        // emits nothing.
        const QSignalBlocker block(c.alarmKeyEdit);
        c.alarmKeyEdit->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F3));
    }
    ui.Clear();
    Child<QPushButton>(&dialog, "addAlarmKeyButton")->click();
    EXPECT_EQ(added.count(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("Ctrl+Alt+F3"), std::string::npos);
}

// With an empty field, "Add" gives one warning message and no signal. Once a combination is set,
// "Add" emits it once and the field keeps it.
TEST_F(SettingsDialogTest, AddWithoutKeysWarnsAndRegistersNothing) {
    QSignalSpy added(&dialog, &SettingsDialog::alarmHotKeyAdded);
    c.alarmKeyEdit->clear();
    Child<QPushButton>(&dialog, "addAlarmKeyButton")->click();
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, "Клавиши не определены.");
    EXPECT_EQ(ui.Calls()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(added.count(), 0);

    c.alarmKeyEdit->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    Child<QPushButton>(&dialog, "addAlarmKeyButton")->click();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+Q");
}

// Autostart uses a reader and a writer rather than the store. Each click calls the writer at once.
TEST_F(SettingsDialogTest, AutostartBoxWritesAtOnceAndShowsTheRealState) {
    bool entry = false;
    dialog.SetAutostart([&] { return entry; }, [&](bool on) { entry = on; });
    dialog.show();
    EXPECT_FALSE(c.autostartBox->isChecked());
    c.autostartBox->click();
    EXPECT_TRUE(entry);
    c.autostartBox->click();
    EXPECT_FALSE(entry);

    // When the writer throws, the box shows the reader's state (still off), and the exception text
    // is shown as the only message.
    dialog.SetAutostart([&] { return entry; },
                        [](bool) { throw std::runtime_error("read-only config folder"); });
    c.autostartBox->click();
    EXPECT_FALSE(c.autostartBox->isChecked());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"read-only config folder"});
}

// The hint callable gets one text for a click on the register box and one for a click on the ACS
// spin box, in click order.
TEST_F(SettingsDialogTest, ExtensionAndAcsClicksGiveTheirHints) {
    QStringList hints;
    dialog.SetHint([&](const QString& text) { hints << text; });
    dialog.show();
    c.registerSigBox->click();
    QTest::mouseClick(c.acsSizeSpin, Qt::LeftButton);
    ASSERT_EQ(hints.size(), 2);
    EXPECT_TRUE(hints[0].startsWith("При включенных опция"));
    EXPECT_TRUE(hints[1].startsWith("Область зачистки дискового пространства"));
}

}  // namespace
}  // namespace vorn::shell
