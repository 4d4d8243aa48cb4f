// The running program: its windows, made once and kept, the start-up sequence and shutdown.
#include "shell/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <atomic>

#include "crypto/pubkey/Dsa.h"
#include "crypto/pubkey/Rsa.h"
#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/WaitWindow.h"
#include "platform/FileManagerMenus.h"
#include "platform/QtFileNames.h"
#include "platform/SettingNames.h"
#include "platform/SystemInstall.h"
#include "service/HelperLibraries.h"
#include "shell/AlarmMode.h"
#include "shell/BuildInfo.h"
#include "shell/Features.h"
#include "shell/LaunchRequest.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "shell/ShutdownWindow.h"
#include "shell/SplashWindow.h"
#include "shell/TipDialog.h"
#include "shell/WelcomeWindow.h"

namespace vorn {
namespace shell {

namespace names = platform::settings;

namespace {
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A failed step ends the sequence; the error travels up as this.
struct StepFailed {};

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
}
}  // namespace

void ApplyStoredLanguage(platform::SettingsStore& store, platform::Translations& translations) {
    // Russian unless another language was chosen and is still there; switching to it also
    // gives the toolkit's own texts (Yes/No, the file dialogs) the same language.
    const std::optional<std::string> language = store.ReadText(names::Language);
    if (!language || !translations.Switch(QString::fromStdString(*language)))
        translations.Switch(QStringLiteral("Русский"));
}

const QStringList& ScratchNames() {
    // The original list names two of them on drive C:; here everything lives in the
    // scratch folder. The key-file scratch names are wiped as well, for old leftovers.
    static const QStringList names = {"$$$$",        "$$$.$$$",     "temp.vorn",    "temp2.vorn",
                                      "vorn.tmp",    "sfx.exe",     "Decrypt.vorn", "Encrypt.vorn",
                                      "Encrypt.zip", "Decrypt.zip", "temp.vornk",   "vorn.tmpk"};
    return names;
}

Application::Application(QStringList arguments, platform::SettingsStore& store,
                         platform::UserInterface& ui, Options options)
    : arguments_(std::move(arguments)),
      store_(store),
      ui_(ui),
      options_(std::move(options)),
      api_(store, ui_),
      translations_(options_.languagesDir.isEmpty() ? LanguagesDir() : options_.languagesDir) {
    // Before the first window: the splash, the messages and the welcome speak the user's
    // language, not Russian until the start-up ends.
    ApplyStoredLanguage(store_, translations_);
    CreateMainWindow();
    splash_ = std::make_unique<SplashWindow>();
    ui_.SetSplash(splash_.get());
    settings_ = std::make_unique<SettingsDialog>(store_, ui_, main_.get());
    wait_ = std::make_unique<platform::WaitWindow>(main_.get());
    welcome_ = std::make_unique<WelcomeWindow>(main_.get());
    tips_ = std::make_unique<TipDialog>(main_.get());
    tips_->SetTips(tipLines_);
    // Before the settings are read: reading them registers the alarm key.
    alarm_ = std::make_unique<AlarmMode>(store_, ui_, *settings_);
    alarm_->SetRaise([this] { main_->RestoreWindow(false); });

    main_->SetSettingsDialog(settings_.get());
    main_->SetShutdown([this] { return Shutdown(); });
    main_->SetLanguageStore([this](const QString& name) {
        // The tips follow the language the user chose.
        if (const std::optional<QStringList> tips = ReadTips())
            tips_->SetTips(*tips);
        // Not caught on purpose: the default error report shows it, the language stays.
        store_.WriteText(names::Language, Utf8(name));
    });
    settings_->SetHint([this](const QString& text) { main_->Hint(text); });
    settings_->SetAutostart([this] { return desktop_ && desktop_->AutostartEnabled(); },
                            [this](bool on) {
                                if (desktop_)
                                    desktop_->SetAutostart(on);
                            });
    connect(main_.get(), &MainWindow::finished, this, &Application::finished);

    context_ = std::make_unique<platform::DialogContext>(
        platform::DialogContext{store_, ui_, *wait_, api_, *settings_, main_.get()});
    InstallFeatures(*context_, *main_);
}

void Application::OpenPaths(platform::Command action, const QStringList& paths) {
    for (const QString& path : paths)
        pendingPaths_.emplace_back(action, path);
    RunPendingPaths();
}

void Application::RunPendingPaths() {
    if (!pathsMayOpen_ || openingPath_)
        return;
    while (!pendingPaths_.empty()) {
        // A question or a window already open comes first; look again in a moment.
        if (QApplication::activeModalWidget()) {
            QTimer::singleShot(250, this, &Application::RunPendingPaths);
            return;
        }
        const auto [action, path] = pendingPaths_.front();
        pendingPaths_.pop_front();
        openingPath_ = true;
        try {
            main_->RunPathCommand(action, path);
        } catch (...) {
            openingPath_ = false;
            throw;
        }
        openingPath_ = false;
    }
}

Application::~Application() = default;

void Application::ReportError(const std::exception& e) {
    ui_.Message(e.what(), platform::MessageIcon::Error);
}

void Application::CreateMainWindow() {
    main_ = std::make_unique<MainWindow>();
    main_->setWindowTitle(QStringLiteral("VORN XP"));
    try {
        scratchDir_ = api_.SetTemp();
    } catch (const std::exception& e) {
        ReportError(e);
    }
    const std::optional<QStringList> lines = ReadTips();
    if (!lines) {
        ui_.Message(Utf8(tr("Файл с советами (Tips.txt) не найден!")),
                    platform::MessageIcon::Information);
    }
    // Dropped files are the file manager's business; it registers its own drop target.
    try {
        desktop_ = std::make_unique<platform::DesktopIntegration>(
            platform::CurrentProgramPath(), platform::DesktopFolders::Current(),
            options_.refreshDesktopDatabases);
        startMinimised_ = desktop_->AutostartEnabled();
    } catch (const std::exception& e) {
        ReportError(e);
    }
    // The program's entries in the right-click menus of the file managers this user has;
    // after `vorn register-types --remove` none, until the user registers again.
    if (WritesDesktopRegistrations()) {
        try {
            const platform::DesktopFolders folders = platform::DesktopFolders::Current();
            platform::FileManagerMenus menus(
                platform::CurrentProgramPath(), folders,
                platform::PerUserFileManagers(platform::InstalledFileManagers(folders),
                                              platform::RunningInstalledSystemWide()));
            // Script names are captions: in the language the program speaks (none: Russian).
            menus.NameScriptsInEnglish(!translations_.CurrentCode().isEmpty() &&
                                       translations_.CurrentCode() != "ru");
            for (const std::string& problem : menus.Install().problems)
                qWarning("vorn-xp: %s", problem.c_str());
        } catch (const std::exception& e) {
            ReportError(e);
        }
    }
    main_->SetTranslations(&translations_);
    main_->SetPlacementStore(&store_);
    main_->FillLanguageList();
    // The tip window comes later in the window order; it takes the lines then.
    tipLines_ = lines.value_or(QStringList());
}

bool Application::WritesDesktopRegistrations() const {
    try {
        return store_.ReadFlag(names::DesktopRegistration).value_or(true);
    } catch (const std::exception&) {
        return true;
    }
}

std::optional<QStringList> Application::ReadTips() const {
    const QString russian = options_.tipsFile.isEmpty() ? TipsFile() : options_.tipsFile;
    QFile tips(LocalisedFile(russian, translations_.CurrentCode()));
    if (!tips.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QStringList lines;
    QTextStream in(&tips);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

void Application::Show() {
    main_->PlaceOnScreen();
    if (startMinimised_)
        main_->showMinimized();
    else
        main_->show();
    QTimer::singleShot(0, this, [this] { Start(); });
}

bool Application::Start() {
    splash_->ShowCentred();
    try {
        StartupSteps();
        return true;
    } catch (const StepFailed&) {
    } catch (const std::exception& e) {
        ReportError(e);
    }
    splash_->hide();
    // The main window stays usable, and so do the windows a later start asks for.
    pathsMayOpen_ = true;
    RunPendingPaths();
    return false;
}

void Application::StartupSteps() {
    splash_->SetStatus(tr("Создание VORN API..."));
    scratchDir_ = api_.SetTemp();
    splash_->SetStatus(tr("Установка временного каталога"));
    splash_->SetStatus(tr("Запуск протокола"));
    scratchDir_ = api_.SetTemp();

    splash_->SetStatus(tr("Чтение настроек..."));
    settings_->LoadSettings();

    if (settings_->Vector())
        Vectors();

    splash_->SetStatus(tr("Проверка первого запуска"));
    // No installer writes "First Run" here: a user without it starts for the first time.
    if (store_.ReadText(names::FirstRun).value_or("1") == "1") {
        splash_->hide();
        welcome_->exec();
        settings_->exec();
        store_.WriteText(names::FirstRun, "0");
    }

    try {
        store_.WriteText(names::Server, "1");
    } catch (const std::exception&) {
        ui_.Message(Utf8(tr("Ошибка запуска сервера!")), platform::MessageIcon::Error);
    }

    splash_->SetStatus(tr("Привязка типа"));
    if (desktop_ && WritesDesktopRegistrations() && !platform::RunningInstalledSystemWide()) {
        // A type whose box is off is released again, so the desktop matches the settings.
        desktop_->RegisterFileTypes({{"enc", settings_->RegisterEnc()},
                                     {"pky", settings_->RegisterPky()},
                                     {"fsig", settings_->RegisterSig()},
                                     {"asc", settings_->RegisterUue()},
                                     {"cred", true}});
    }

    FreeSpaceFill(settings_->Acs());

    if (splash_->isVisible())
        splash_->hide();
    main_->setWindowTitle("Vorn XP| v " + ProgramVersion());

    // A bare file of one of the program's types (as the file list's double-click takes it) or
    // an action option; what later starts handed over meanwhile follows.
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < arguments_.size(); ++i)
        arguments.push_back(platform::ToPath(arguments_.at(i)).native());
    std::error_code noFolder;
    const LaunchRequest request =
        ParseLaunchRequest(arguments, std::filesystem::current_path(noFolder).native());
    if (request.kind == LaunchRequest::Kind::Start && request.command) {
        QStringList paths;
        for (const std::string& path : request.paths)
            paths << platform::FromPath(path);
        for (auto it = paths.crbegin(); it != paths.crend(); ++it)
            pendingPaths_.emplace_front(*request.command, *it);
    }
    pathsMayOpen_ = true;
    RunPendingPaths();

    if (settings_->Tip()) {
        tips_->exec();
        if (!tips_->ShowAtStart()) {
            store_.WriteFlag(names::Tip, false);
            // The box follows, or the next close of the settings would switch tips on again.
            settings_->SetTip(false);
        }
    }

    main_->SelectFileManagerPage();
    if (const std::optional<std::string> language = store_.ReadText(names::Language))
        main_->ApplyLanguage(QString::fromStdString(*language));
}

void Application::Vectors() {
    splash_->SetStatus(tr("Инициализация векторов..."));
    // Throw-away keys: generated and dropped, they only warm the generators up.
    platform::BackgroundTask::RunWithoutWindow([] {
        crypto::Rsa rsa;
        rsa.SetKeySize(crypto::aks128);
        rsa.SetPrimeTestIterations(1);
        rsa.GenerateKeyPair();
    });
    splash_->SetStatus(tr("Initialize RSA vector..."));
    platform::BackgroundTask::RunWithoutWindow([] {
        crypto::Dsa dsa;
        dsa.SetKeySize(crypto::aks512);
        dsa.SetPrimeTestIterations(1);
        dsa.GenerateKeyPair();
        dsa.Clear();
    });
    splash_->SetStatus(tr("DSA..."));
}

void Application::FreeSpaceFill(int megabytes) {
    if (scratchDir_.empty())
        return;
    std::atomic<std::uint64_t> done{0};
    QTimer tick;
    connect(&tick, &QTimer::timeout, splash_.get(), [&] {
        splash_->SetStatus(tr("Очистка свободного места: %1 из %2 МБ").arg(done).arg(megabytes));
    });
    tick.start(200);
    const std::filesystem::path dir = scratchDir_;
    platform::BackgroundTask::RunWithoutWindow([&] {
        service::FillFreeSpaceAtStart(dir, megabytes, [&](std::uint64_t d, std::uint64_t) {
            done = d;
            return true;
        });
    });
    tick.stop();
}

void Application::EndSession() {
    if (endingSession_)
        return;
    endingSession_ = true;
    platform::BackgroundTask::CancelRunning();
    // The work notices the request at its next step and cleans up after itself; the
    // shutdown waits for that rather than pulling the files from under it.
    auto* waitForWork = new QTimer(this);
    waitForWork->setInterval(20);
    connect(waitForWork, &QTimer::timeout, this, [this, waitForWork] {
        if (platform::BackgroundTask::IsRunning())
            return;
        waitForWork->stop();
        waitForWork->deleteLater();
        if (!main_->EndProgram())
            emit finished();
    });
    waitForWork->start();
}

bool Application::Shutdown() {
    ShutdownWindow* window = nullptr;
    try {
        scratchDir_ = api_.SetTemp();
        window = new ShutdownWindow;  // closes and releases itself
        window->ShowCentred();
        window->SetProgress(10);
        // Off the UI thread: a large leftover takes seconds to overwrite, and the window
        // must keep painting meanwhile.
        platform::BackgroundTask::RunWithoutWindow([this] {
            for (const QString& name : ScratchNames())
                api_.WipeFile(scratchDir_ / name.toStdString());
        });
        window->SetProgress(30);
        store_.WriteText(names::Server, "0");
        window->SetProgress(60);
        if (settings_->DefragmentMemory()) {
            const int megabytes = static_cast<int>(PhysicalMemoryBytes() / 1048576);
            platform::BackgroundTask::RunWithoutWindow(
                [megabytes] { service::DefragMemory(megabytes); });
        }
        window->SetProgress(80);
        window->close();
        return true;
    } catch (const std::exception& e) {
        if (window)
            window->close();
        ReportError(e);
        return false;
    }
}

}  // namespace shell
}  // namespace vorn
