// Switching the language at run time: every window retranslated, the choice stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "gui/GuiTestSupport.h"
#include "gui/WaitWindow.h"
#include "gui/shell/ReturningUserSettings.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "shell/SplashWindow.h"

namespace vorn::shell {
namespace {

namespace names = platform::settings;
using test::Child;

// The fixture gives each test a scratch install folder, an in-memory settings store and a
// recording user interface, and builds the Application only when Make is called, so whatever a
// test writes to the store beforehand is what the Application reads at start.
struct TranslationTest : ::testing::Test {
    QTemporaryDir scratch;
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    std::unique_ptr<Application> app;

    // Runs before any Application exists, so the install folder and the returning-user settings
    // are already there when Make builds one.
    TranslationTest() {
        store.WriteText(names::InstallDir, scratch.path().toStdString());
        test::WriteReturningUserSettings(store);
    }
    void Make() {
        Application::Options options;
        options.languagesDir = LanguagesDir();  // the .qm files the build made
        options.refreshDesktopDatabases = false;
        app = std::make_unique<Application>(QStringList{"vorn-xp"}, store, ui, options);
    }
    // When an Application is still alive, switches back to Русский; a test that picked English
    // would otherwise leave that language in force. Tests that reset app themselves skip this.
    ~TranslationTest() override {
        if (app)
            app->Languages().Switch("Русский");
    }
    // The toolkit posts the change to every window; deliver it before looking.
    QString FileMenuTitle() {
        // A null receiver delivers the posted LanguageChange events to every object, and only
        // those events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return Child<QMenu>(&app->Main(), "fileMenu")->title();
    }
};

TEST_F(TranslationTest, ToolkitButtonsSpeakRussianFromTheFirstStart) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
        GTEST_SKIP() << "the toolkit's Russian translation is not installed";
    // The order matters: the empty case runs first, while Language has never been written. The
    // second case then writes a name that matches no available language.
    for (const char* stored : {"", "Klingon"}) {  // nothing chosen yet; a language now gone
        SCOPED_TRACE(stored);
        if (*stored)
            store.WriteText(names::Language, stored);
        Make();
        // The toolkit's own button text must come out in Russian whether no language or an
        // unusable one was stored.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Да");
        // Ends this Application so the next pass builds a fresh one that reads the store again.
        app.reset();
    }
}

TEST_F(TranslationTest, PickingEnglishRetranslatesEveryWindowAndStoresTheChoice) {
    Make();
    auto* box = Child<QComboBox>(&app->Main(), "languageBox");
    ASSERT_EQ(box->count(), 2) << "is lng/vorn-xp_en.qm built?";
    EXPECT_EQ(box->itemText(0), "Русский");
    EXPECT_EQ(box->itemText(1), "English");
    // Index -1 means no language has been chosen yet.
    EXPECT_EQ(box->currentIndex(), -1);  // the prompt until a language is chosen

    // Index 1 is English, as checked just above. The choice must reach the store and the combo
    // box, and retranslate the main window, the settings dialog and the wait window.
    app->Main().OnLanguageChosen(1);
    EXPECT_EQ(store.ReadText(names::Language), "English");
    EXPECT_EQ(box->currentText(), "English");
    EXPECT_EQ(FileMenuTitle(), "&File");
    EXPECT_EQ(app->Settings().windowTitle(), "System options");
    EXPECT_EQ(Child<QCheckBox>(&app->Settings(), "closeMinimisesBox")->text(),
              "&Minimise the program when X is clicked");
    EXPECT_EQ(Child<QPushButton>(&app->Settings(), "resetButton")->text(), "&Reset");
    EXPECT_EQ(app->Wait().windowTitle(), "Please wait");

    // Index 0 goes back to Russian, and every window must follow the switch again.
    app->Main().OnLanguageChosen(0);
    EXPECT_EQ(store.ReadText(names::Language), "Русский");
    EXPECT_EQ(FileMenuTitle(), "&Файл");
    EXPECT_EQ(app->Wait().windowTitle(), "Пожалуйста подождите");
}

// A language stored before Make must already apply to the main window and splash text as they are
// built, and Start must keep it.
TEST_F(TranslationTest, StoredLanguageIsInForceFromTheFirstWindow) {
    store.WriteText(names::Language, "English");
    Make();
    EXPECT_EQ(FileMenuTitle(), "&File");
    EXPECT_EQ(app->Splash().Status(), "Starting...");
    EXPECT_TRUE(app->Start());
    EXPECT_EQ(FileMenuTitle(), "&File");
    EXPECT_EQ(Child<QComboBox>(&app->Main(), "languageBox")->currentText(), "English");
}

}  // namespace
}  // namespace vorn::shell
