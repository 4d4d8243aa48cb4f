// The settings dialog: reading the store with its first-run rule, writing back, the controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {
namespace {

namespace names = platform::settings;
using test::Child;

// The single message LoadSettings reports through ui when it meets the first missing value; the
// tests compare the recorded messages with it exactly.
constexpr char kFirstRun[] = "Программа запущена впервые! Запустите модуль настройки.";

// Members are built in declaration order, so store and ui exist before dialog is constructed with
// references to them.
struct SettingsDialogTest : ::testing::Test {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    SettingsDialog dialog{store, ui};

    // Every value differs from the dialog's default (Hash 2 against 5, ACS 120 against 30, a
    // different alarm), so a control that shows it was truly loaded, not left as it was.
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
        store.WriteText(names::AlarmDir, "/tmp/secret");
    }
    // Clicking OK on the shown dialog is what writes the controls back into the store.
    void Close() {
        dialog.show();
        Child<QPushButton>(&dialog, "btnOk")->click();
    }
};

// An empty store stops loading at once, with one first-run message, and the controls keep their
// defaults; one close then writes all thirteen names, while Language, FirstRun and Server stay
// unwritten.
TEST_F(SettingsDialogTest, EmptyStoreStopsAtTheFirstFlagAndOneCloseWritesEveryValue) {
    EXPECT_FALSE(dialog.LoadSettings());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kFirstRun});
    EXPECT_TRUE(dialog.rb5->isChecked());
    EXPECT_EQ(dialog.se1->value(), 30);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+A");

    Close();
    for (std::string_view name :
         {names::DefaultKey, names::DefragmentMemory, names::RegENC, names::RegPKY, names::RegSIG,
          names::RegUUE, names::Tip, names::Vector, names::cb_close, names::Hash, names::ACS,
          names::Alarm, names::AlarmDir})
        EXPECT_TRUE(store.Exists(name)) << name;
    // 5 is the number of rb5, the default choice checked above.
    EXPECT_EQ(store.ReadNumber(names::Hash), 5);
    EXPECT_EQ(store.ReadNumber(names::ACS), 30);
    EXPECT_EQ(store.ReadText(names::Alarm), "Ctrl+Alt+A");
    EXPECT_EQ(store.ReadFlag(names::cb_close), false);
    for (std::string_view name : {names::Language, names::FirstRun, names::Server})
        EXPECT_FALSE(store.Exists(name)) << name;
}

// A round trip: loading then closing must leave every stored value as it was.
TEST_F(SettingsDialogTest, FullStoreIsReadIntoEveryControlAndWrittenBackUnchanged) {
    FillStore();
    // The spy exists before loading, so loading the alarm text counts as one added hot key.
    QSignalSpy hotKeys(&dialog, &SettingsDialog::alarmHotKeyAdded);
    EXPECT_TRUE(dialog.LoadSettings());
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(dialog.cb3->isChecked());
    EXPECT_EQ(dialog.fe_k->text(), "/keys/me.pky");
    EXPECT_TRUE(dialog.cb4->isChecked());
    EXPECT_FALSE(dialog.cb5->isChecked());
    EXPECT_TRUE(dialog.cb6->isChecked());
    EXPECT_TRUE(dialog.cb_tip->isChecked());
    EXPECT_TRUE(dialog.vector->isChecked());
    EXPECT_TRUE(dialog.CloseMinimises());
    // Stored Hash 2 selects rb2.
    EXPECT_TRUE(dialog.rb2->isChecked());
    EXPECT_EQ(dialog.se1->value(), 120);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Shift+F12");
    EXPECT_EQ(hotKeys.count(), 1);
    EXPECT_EQ(dialog.fe1->text(), "/tmp/secret");

    platform::MemorySettingsStore before;
    // Each value is copied as text; ReadText is dereferenced, so every name must read as text.
    // Comparing over Names after the close also fails if the close adds a name, since before has
    // no value for it.
    for (const std::string& name : store.Names())
        before.WriteText(name, *store.ReadText(name));
    Close();
    for (const std::string& name : store.Names())
        EXPECT_EQ(store.ReadText(name), before.ReadText(name)) << name;
}

// Loading reads Hash, then ACS, then the alarm and its folder; with ACS gone it stops there, so
// rb2 is already set while se1, the alarm and fe1 keep their defaults.
TEST_F(SettingsDialogTest, MissingNumberStopsThereAndLaterControlsKeepTheirState) {
    FillStore();
    store.Remove(names::ACS);
    EXPECT_FALSE(dialog.LoadSettings());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kFirstRun});
    EXPECT_TRUE(dialog.rb2->isChecked());         // read before the gap
    EXPECT_EQ(dialog.se1->value(), 30);           // the gap itself
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+A");  // after it
    EXPECT_EQ(dialog.fe1->text(), "");
}

// 7 lies outside 1 to 5, so rb5 stays checked and HashNumber gives 5 even though loading succeeds.
TEST_F(SettingsDialogTest, HashOutsideOneToFiveKeepsSha1) {
    FillStore();
    store.WriteNumber(names::Hash, 7);
    EXPECT_TRUE(dialog.LoadSettings());
    EXPECT_TRUE(dialog.rb5->isChecked());
    EXPECT_EQ(dialog.HashNumber(), 5);
}

// Reset puts se1 back to 30, empties fe_k and checks rb5; every other loaded control keeps its
// value.
TEST_F(SettingsDialogTest, ResetTouchesOnlyItsThreeControls) {
    FillStore();
    dialog.LoadSettings();
    Child<QPushButton>(&dialog, "btnReset")->click();
    EXPECT_EQ(dialog.se1->value(), 30);
    EXPECT_EQ(dialog.fe_k->text(), "");
    EXPECT_TRUE(dialog.rb5->isChecked());
    EXPECT_TRUE(dialog.cb3->isChecked());
    EXPECT_TRUE(dialog.cb4->isChecked());
    EXPECT_TRUE(dialog.cb_tip->isChecked());
    EXPECT_TRUE(dialog.CloseMinimises());
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Shift+F12");
    EXPECT_EQ(dialog.fe1->text(), "/tmp/secret");
}

// se1 is clamped to 3..300, so 1 becomes 3 and 1000 becomes 300. Each colour step changes the
// colour left by the one before, except 250 to 40, where both are red; 51 brings blue back.
TEST_F(SettingsDialogTest, AcsStaysInRangeAndIsColouredByValue) {
    dialog.se1->setValue(1);
    EXPECT_EQ(dialog.se1->value(), 3);
    dialog.se1->setValue(1000);
    EXPECT_EQ(dialog.se1->value(), 300);
    const std::vector<std::pair<int, QColor>> steps = {
        {60, Qt::blue}, {150, QColor(0x80, 0, 0)}, {250, Qt::red}, {40, Qt::red}, {51, Qt::blue}};
    for (const auto& [value, colour] : steps) {
        dialog.se1->setValue(value);
        EXPECT_EQ(dialog.se1->palette().color(QPalette::Text), colour) << value;
    }
}

// Choosers are injected as functions, so no real file dialog opens; an empty string counts as
// cancelled and the key field is kept. An existing folder is taken silently, while a missing one
// or an empty choice empties fe1 with one beep and one message.
TEST_F(SettingsDialogTest, ChoosersFillTheirFieldsAndRefuseAMissingFolder) {
    QTemporaryDir dir;
    dialog.SetKeyFileChooser([] { return QString("/keys/other.pky"); });
    Child<QPushButton>(&dialog, "btnDefaultKey")->click();
    EXPECT_EQ(dialog.fe_k->text(), "/keys/other.pky");
    dialog.SetKeyFileChooser([] { return QString(); });  // cancelled: kept
    Child<QPushButton>(&dialog, "btnDefaultKey")->click();
    EXPECT_EQ(dialog.fe_k->text(), "/keys/other.pky");

    dialog.SetFolderChooser([&] { return dir.path(); });
    Child<QPushButton>(&dialog, "btnAlarmDir")->click();
    EXPECT_EQ(dialog.fe1->text(), dir.path());
    EXPECT_TRUE(ui.Calls().empty());

    for (const QString& chosen : {dir.filePath("gone"), QString()}) {
        // Cleared each round so the beep and message counts belong to this choice alone.
        ui.Clear();
        dialog.SetFolderChooser([&] { return chosen; });
        Child<QPushButton>(&dialog, "btnAlarmDir")->click();
        EXPECT_EQ(dialog.fe1->text(), "");
        EXPECT_EQ(ui.Beeps(), 1u);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Указанного каталога не существует!"});
    }
}

// With no keys Add shows one warning and emits nothing; once a sequence is set the same click
// emits once and AlarmText shows it.
TEST_F(SettingsDialogTest, AddWithoutKeysWarnsAndRegistersNothing) {
    QSignalSpy added(&dialog, &SettingsDialog::alarmHotKeyAdded);
    dialog.HotKey1->clear();
    Child<QPushButton>(&dialog, "btnAddHotKey")->click();
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, "Клавиши не определены.");
    EXPECT_EQ(ui.Calls()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(added.count(), 0);

    dialog.HotKey1->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    Child<QPushButton>(&dialog, "btnAddHotKey")->click();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(dialog.AlarmText(), "Ctrl+Alt+Q");
}

// The box writes through the injected setter at once, not on OK; when that setter throws, the box
// shows what the getter reads (still false) and the exception text becomes the message.
TEST_F(SettingsDialogTest, AutostartBoxWritesAtOnceAndShowsTheRealState) {
    bool entry = false;
    dialog.SetAutostart([&] { return entry; }, [&](bool on) { entry = on; });
    dialog.show();
    EXPECT_FALSE(dialog.cb_start->isChecked());
    dialog.cb_start->click();
    EXPECT_TRUE(entry);
    dialog.cb_start->click();
    EXPECT_FALSE(entry);

    dialog.SetAutostart([&] { return entry; },
                        [](bool) { throw std::runtime_error("read-only config folder"); });
    dialog.cb_start->click();
    EXPECT_FALSE(dialog.cb_start->isChecked());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"read-only config folder"});
}

// Each of the two clicks gives one hint through the injected callback, in click order.
TEST_F(SettingsDialogTest, ExtensionAndAcsClicksGiveTheirHints) {
    QStringList hints;
    dialog.SetHint([&](const QString& text) { hints << text; });
    dialog.show();
    dialog.cb6->click();
    QTest::mouseClick(dialog.se1, Qt::LeftButton);
    ASSERT_EQ(hints.size(), 2);
    EXPECT_TRUE(hints[0].startsWith("При включенных опция"));
    EXPECT_TRUE(hints[1].startsWith("Область зачистки дискового пространства"));
}

}  // namespace
}  // namespace vorn::shell
