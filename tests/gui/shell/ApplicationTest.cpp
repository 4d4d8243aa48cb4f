// Start-up and shutdown of the whole program: first run, the splash texts, tips, scratch wipe.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/GuiTestSupport.h"
#include "gui/shell/ReturningUserSettings.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/XdgPaths.h"
#include "shell/Application.h"
#include "shell/BuildInfo.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "shell/ShutdownWindow.h"
#include "shell/SplashWindow.h"
#include "shell/TipDialog.h"
#include "shell/WelcomeWindow.h"
#include "shell/filemanager/FileManagerPage.h"

namespace vorn::shell {
namespace {

namespace names = platform::settings;

// Lets a test look at the screen at the moment a message comes up.
struct WatchingUserInterface : platform::RecordingUserInterface {
    // Called with each message's text before it is recorded, so a test can look at the windows at
    // that moment; empty means nothing is watched.
    std::function<void(const QString&)> onMessage;
    void Message(std::string_view text, platform::MessageIcon icon,
                 std::string_view title) override {
        if (onMessage)
            onMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        // Recording still happens, so Messages() checks work as without the watch.
        RecordingUserInterface::Message(text, icon, title);
    }
};

// Each test gets its own scratch folder set as the install folder, a second folder holding a
// two-tip Tips.txt, an in-memory settings store and a recording user interface.
struct ApplicationTest : ::testing::Test {
    QTemporaryDir scratch;
    QTemporaryDir files;
    platform::MemorySettingsStore store;
    WatchingUserInterface ui;

    ApplicationTest() {
        store.WriteText(names::InstallDir, scratch.path().toStdString());
        QFile tips(files.filePath("Tips.txt"));
        EXPECT_TRUE(tips.open(QIODevice::WriteOnly));
        // Two tips, so a tip window shows one of these two lines.
        tips.write("Первый совет\nВторой совет\n");
    }
    // Arguments default to the program name alone; tests add command-line arguments here.
    std::unique_ptr<Application> Make(QStringList args = {"vorn-xp"}) {
        Application::Options options;
        options.tipsFile = files.filePath("Tips.txt");
        options.languagesDir = files.path();
        options.refreshDesktopDatabases = false;
        return std::make_unique<Application>(args, store, ui, options);
    }
    // Every flag and number present, so the settings read without the first-run message.
    void Configure() { test::WriteReturningUserSettings(store); }
};

// A run marked first shows the welcome window then the settings dialog, gives the first-run
// message, and leaves FirstRun "0", Server "1" and every listed setting written.
TEST_F(ApplicationTest, FirstRunShowsWelcomeThenSettingsAndLeavesEverySettingBehind) {
    store.WriteText(names::FirstRun, "1");
    auto app = Make();
    QStringList shown;
    // The settings handler is set up from inside the welcome handler, so it catches the modal
    // window opened next; the order of the two windows is part of what is checked.
    test::OnNextModal([&](QWidget* welcome) {
        shown << welcome->objectName();
        test::OnNextModal([&](QWidget* settings) {
            shown << settings->objectName();
            settings->findChild<QSpinBox*>("acsSizeSpin")->setValue(3);
        });
    });
    EXPECT_TRUE(app->Start());
    EXPECT_EQ(shown, QStringList({"WelcomeWindow", "SettingsDialog"}));
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Программа запущена впервые! Запустите модуль настройки."});
    EXPECT_EQ(store.ReadText(names::FirstRun), "0");
    EXPECT_EQ(store.ReadText(names::Server), "1");
    for (std::string_view name :
         {names::DefaultKey, names::DefragmentMemory, names::RegENC, names::RegPKY, names::RegSIG,
          names::RegUUE, names::Tip, names::Vector, names::cb_close, names::Hash, names::ACS,
          names::Alarm, names::AlarmDir})
        EXPECT_TRUE(store.Exists(name)) << name;
    // The first six splash texts, in the order start-up shows them.
    EXPECT_EQ(app->Splash().History().mid(0, 6),
              QStringList({"Запуск...", "Создание VORN API...", "Установка временного каталога",
                           "Запуск протокола", "Чтение настроек...", "Проверка первого запуска"}));
    EXPECT_FALSE(app->Splash().isVisible());
    EXPECT_EQ(app->Main().windowTitle(), "Vorn XP| v " + ProgramVersion());
    // The start-up fill leaves nothing behind in the scratch folder.
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

// What a new user meets, in order: each message noted with whether the splash covered it,
// each dialog by its title.
QStringList WalkFirstStart(Application& app, WatchingUserInterface& ui) {
    // Records, in the order they happen during Start, each message (marked when the splash still
    // covers it) and each modal window's title; the tip window is reached by ticking show-tips in
    // settings.
    QStringList events;
    ui.onMessage = [&](const QString& text) {
        events << text + (app.Splash().isVisible() ? " (under the splash)" : "");
    };
    test::OnNextModal([&](QWidget* welcome) {
        events << welcome->windowTitle();
        test::OnNextModal([&](QWidget* settings) {
            events << settings->windowTitle();
            settings->findChild<QSpinBox*>("acsSizeSpin")->setValue(3);
            settings->findChild<QCheckBox*>("showTipsBox")->setChecked(true);
            test::OnNextModal([&](QWidget* tips) {
                events << tips->windowTitle() + ": " + tips->findChild<QLabel*>("tipText")->text();
            });
        });
    });
    EXPECT_TRUE(app.Start());
    // Reset because the handler refers to `events` and `app`, which the caller's later messages
    // must not touch once this returns.
    ui.onMessage = nullptr;
    return events;
}

// Without an install folder and with a one-tip file, the start runs through welcome, settings and
// tip with no recovery message, and the data folder is found and stored.
TEST_F(ApplicationTest, NewUserWithoutSettingsIsWelcomedWithoutARecoveryMessage) {
    store.Remove(names::InstallDir);
    QFile::remove(files.filePath("Tips.txt"));
    QFile tips(files.filePath("Tips.txt"));
    ASSERT_TRUE(tips.open(QIODevice::WriteOnly));
    tips.write("Единственный совет\n");
    // A single tip makes the text of the tip window certain.
    tips.close();
    auto app = Make();
    EXPECT_EQ(
        WalkFirstStart(*app, ui),
        QStringList({"Программа запущена впервые! Запустите модуль настройки.", "Добро пожаловать!",
                     "Параметры системы", "Советы на каждый день: Единственный совет"}));
    EXPECT_EQ(store.ReadText(names::FirstRun), "0");
    // The data folder is the scratch folder, found and stored without troubling the user.
    const std::filesystem::path data = app->ScratchDir();
    // The scratch folder becomes the platform user data folder, written back as InstallDir.
    EXPECT_EQ(data, std::filesystem::path(platform::UserDataDir()));
    EXPECT_EQ(store.ReadText(names::InstallDir), data.string());
    EXPECT_FALSE(app->Splash().isVisible());
}

// With English stored, every first-run text comes from the translation and the tip from
// Tips_en.txt; switching the language box back to Russian stores it and returns the tips of
// Tips.txt.
TEST_F(ApplicationTest, StoredLanguageSpeaksFromTheFirstWindowWithItsOwnTips) {
    store.WriteText(names::Language, "English");
    QFile english(files.filePath("Tips_en.txt"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.write("The only tip\n");
    english.close();
    Application::Options options;
    options.tipsFile = files.filePath("Tips.txt");
    options.languagesDir = LanguagesDir();  // the .qm files the build made
    options.refreshDesktopDatabases = false;
    // Built directly rather than by Make, so the languages folder can be the built one.
    auto app = std::make_unique<Application>(QStringList{"vorn-xp"}, store, ui, options);
    EXPECT_EQ(WalkFirstStart(*app, ui),
              QStringList({"The program runs for the first time! Open the settings.", "Welcome!",
                           "System options", "Tip of the day: The only tip"}));
    EXPECT_EQ(app->Splash().History().value(0), "Starting...");
    EXPECT_EQ(app->Languages().Current(), "English");

    // The user switches back to the built-in language: the Russian tips return with it.
    auto* box = test::Child<QComboBox>(&app->Main(), "languageBox");
    ASSERT_NE(box, nullptr);
    const int russian = box->findText("Русский");
    box->setCurrentIndex(russian);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it to act as one.
    emit box->activated(russian);
    QString tip;
    test::OnNextModal([&](QWidget* tips) { tip = tips->findChild<QLabel*>("tipText")->text(); });
    // The tip window is run directly; the handler above captures its text.
    app->Tips().exec();
    EXPECT_TRUE(tip == "Первый совет" || tip == "Второй совет") << tip;
    EXPECT_EQ(store.ReadText(names::Language), "Русский");
}

// With Vector off nothing is asked and no vector texts appear; with it on, the three vector texts
// come in a row between reading the settings and the first-run check.
TEST_F(ApplicationTest, VectorTextsOnlyWithVectorOn) {
    Configure();
    {
        // This application is destroyed at the end of the block, before the second one is made.
        auto app = Make();
        EXPECT_TRUE(app->Start());
        EXPECT_TRUE(ui.Calls().empty());
        EXPECT_FALSE(app->Splash().History().contains("Инициализация векторов..."));
        EXPECT_FALSE(app->Splash().History().contains("DSA..."));
    }
    store.WriteFlag(names::Vector, true);
    auto app = Make();
    EXPECT_TRUE(app->Start());
    const QStringList history = app->Splash().History();
    const qsizetype at = history.indexOf("Инициализация векторов...");
    ASSERT_GE(at, 0);
    EXPECT_EQ(history.mid(at, 3),
              QStringList({"Инициализация векторов...", "Initialize RSA vector...", "DSA..."}));
    EXPECT_LT(history.indexOf("Чтение настроек..."), at);
    EXPECT_LT(at, history.indexOf("Проверка первого запуска"));
}

// With tips on, the tip window opens at start; unticking its show-at-start box writes Tip false to
// the store and to the loaded settings.
TEST_F(ApplicationTest, UntickingShowAtStartSwitchesTipsOff) {
    Configure();
    store.WriteFlag(names::Tip, true);
    auto app = Make();
    QString tip;
    test::OnNextModal([&](QWidget* dialog) {
        tip = dialog->findChild<QLabel*>("tipText")->text();
        dialog->findChild<QCheckBox*>("showAtStartBox")->setChecked(false);
    });
    EXPECT_TRUE(app->Start());
    EXPECT_TRUE(tip == "Первый совет" || tip == "Второй совет") << tip;
    EXPECT_EQ(store.ReadFlag(names::Tip), false);
    EXPECT_FALSE(app->Settings().Tip());
}

// The missing file is reported while the application is built, before Start, and Start still
// succeeds.
TEST_F(ApplicationTest, MissingTipsFileIsReportedAndTheStartGoesOn) {
    Configure();
    QFile::remove(files.filePath("Tips.txt"));
    auto app = Make();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Файл с советами (Tips.txt) не найден!"});
    EXPECT_TRUE(app->Start());
}

TEST_F(ApplicationTest, CommandLineOpensKeysAndContainersWhateverTheCaseOfTheEnding) {
    Configure();
    // A .pky path opens key information once and a .enc path decryption once, whatever the case of
    // the ending; any other argument opens nothing.
    for (const auto& [arg, keys, containers] :
         std::vector<std::tuple<QString, int, int>>{{"/d/me.pky", 1, 0},
                                                    {"/d/box.enc", 0, 1},
                                                    {"/d/ME.PKY", 1, 0},
                                                    {"/d/UPPER.ENC", 0, 1},
                                                    {"/d/notes.txt", 0, 0},
                                                    {"-autostart", 0, 0}}) {
        auto app = Make({"vorn-xp", arg});
        int keyOpens = 0, containerOpens = 0;
        // These bindings replace the real commands with counters.
        app->Main().BindPathCommand(platform::Command::KeyInfo,
                                    [&](const QString&) { ++keyOpens; });
        app->Main().BindPathCommand(platform::Command::Decrypt,
                                    [&](const QString&) { ++containerOpens; });
        EXPECT_TRUE(app->Start());
        EXPECT_EQ(keyOpens, keys) << arg;
        EXPECT_EQ(containerOpens, containers) << arg;
    }
}

// Paths from the program's own command line open after Start, in order, then paths handed over
// during the start; a path handed over while a modal window is open waits until it closes.
TEST_F(ApplicationTest, HandedOverPathsOpenAfterTheStartAndNeverOverAnotherWindow) {
    Configure();
    auto app = Make({"vorn-xp", "--encrypt", "/d/own", "/d/own2"});
    QStringList opened;
    for (const auto action : {platform::Command::Encrypt, platform::Command::Sign})
        app->Main().BindPathCommand(action, [&opened, action](const QString& path) {
            opened << (action == platform::Command::Sign ? "sign " : "encrypt ") + path;
        });
    // A later start hands a path over while this one is still starting.
    app->OpenPaths(platform::Command::Sign, {"/d/early"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(app->Start());
    EXPECT_EQ(opened, QStringList({"encrypt /d/own", "encrypt /d/own2", "sign /d/early"}));

    // While another window waits for an answer, a handed-over path waits for it.
    QDialog question;
    // A zero timeout runs once the dialog's event loop has started, so the hand-over happens with
    // the modal window open.
    QTimer::singleShot(0, &question, [&] {
        app->OpenPaths(platform::Command::Sign, {"/d/later"});
        EXPECT_EQ(opened.size(), 3);
        // The dialog is accepted after 400 ms; the waiting path must then open within five
        // seconds.
        QTimer::singleShot(400, &question, &QDialog::accept);
    });
    question.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 4; }, 5000));
    EXPECT_EQ(opened.last(), "sign /d/later");
}

// Shutdown removes each scratch name, leaves pm.dat in place and sets Server to "0".
TEST_F(ApplicationTest, ShutdownWipesEveryScratchNameAndMarksTheServerStopped) {
    Configure();
    auto app = Make();
    ASSERT_TRUE(app->Start());
    for (const QString& name : ScratchNames()) {
        QFile file(QDir(scratch.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        // 300 bytes so each scratch file has content to wipe.
        file.write(QByteArray(300, 'x'));
    }
    QFile keep(QDir(scratch.path()).filePath("pm.dat"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    EXPECT_TRUE(app->Shutdown());
    for (const QString& name : ScratchNames())
        EXPECT_FALSE(QFile::exists(QDir(scratch.path()).filePath(name))) << name;
    EXPECT_TRUE(keep.exists());
    EXPECT_EQ(store.ReadText(names::Server), "0");
}

TEST_F(ApplicationTest, FailedWipeStopsTheShutdownAndKeepsTheProgramOpen) {
    Configure();
    auto app = Make();
    ASSERT_TRUE(app->Start());
    // A folder where a scratch file should be cannot be wiped.
    ASSERT_TRUE(QDir(scratch.path()).mkpath("temp.vorn/inner"));
    ui.Clear();
    // The failed wipe makes Shutdown return false with one message, and Server stays "1".
    EXPECT_FALSE(app->Shutdown());
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(store.ReadText(names::Server), "1");

    // Closing the main window afterwards is refused: it stays visible and finished is never
    // emitted.
    QSignalSpy finished(&app->Main(), &MainWindow::finished);
    app->Main().show();
    app->Main().close();
    EXPECT_TRUE(app->Main().isVisible());
    EXPECT_EQ(finished.count(), 0);
}

}  // namespace
}  // namespace vorn::shell

namespace vorn::shell {
namespace {

// The file lists are not left showing a folder that is being destroyed.
TEST_F(ApplicationTest, DestroyingAFolderStepsTheFileListsOutOfItFirst) {
    Configure();
    auto app = Make();
    QTemporaryDir dir;
    const QString inner = QDir(dir.path()).filePath("inner");
    ASSERT_TRUE(QDir(dir.path()).mkpath("inner/deep"));
    auto* files = app->Main().findChild<FileManagerPage*>();
    ASSERT_NE(files, nullptr);
    files->SetFolder(inner);
    // Waits up to 20 s for the listing of the inner folder to finish before destroying it.
    ASSERT_TRUE(QTest::qWaitFor([files] { return !files->IsListing(); }, 20000));
    // The destroy command asks for confirmation; the queued answer is yes.
    ui.QueueAnswer(true);
    ASSERT_TRUE(app->Main().RunPathCommand(platform::Command::DestroyFolder, inner));
    EXPECT_FALSE(QDir(inner).exists());
    // The list has stepped up to the parent of the destroyed folder.
    EXPECT_EQ(files->CurrentFolder(), dir.path());
}

}  // namespace
}  // namespace vorn::shell
