// The main window: menus, tool bar, the two pages, status bar, active hints and the tray.
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "gui/BackgroundTask.h"
#include "gui/KeyboardLocks.h"
#include "gui/ScreenPlacement.h"
#include "gui/Translations.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/AppIcon.h"
#include "shell/BuildInfo.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "ui_MainWindow.h"

namespace vorn {
namespace shell {

namespace {

constexpr char kRfc2289Address[] = "https://www.rfc-editor.org/rfc/rfc2289";

// Status panels, left to right. Together with the gaps between them they need more than
// the window's 648 pixels, so the information panel, whose line may be cut anyway, gives
// way: the clock and the lock states always show whole.
constexpr int kClockPanelWidth = 150;
constexpr int kInfoPanelWidth = 430;
constexpr int kLockPanelWidth = 40;

// Shrinks a panel's font until the widest of texts fits its fixed width.
void FitFont(QLabel* panel, const QStringList& texts, int width) {
    QFont font = panel->parentWidget()->font();
    auto widest = [&font, &texts] {
        int most = 0;
        for (const QString& text : texts)
            most = std::max(most, QFontMetrics(font).horizontalAdvance(text));
        return most;
    };
    const int room = width - 2 * panel->frameWidth();
    // A font given in pixels has no point size; step whichever it has.
    if (font.pointSizeF() > 0) {
        while (font.pointSizeF() > 6.0 && widest() > room)
            font.setPointSizeF(font.pointSizeF() - 0.5);
    } else {
        while (font.pixelSize() > 8 && widest() > room)
            font.setPixelSize(font.pixelSize() - 1);
    }
    panel->setFont(font);
}

// "x,y" of the window's top-left corner, as kept in the settings.
std::optional<QPoint> ParsePosition(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const auto x = platform::ParseSettingNumber(std::string_view(text).substr(0, comma));
    const auto y = platform::ParseSettingNumber(std::string_view(text).substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      hintPopup_(new HintPopup(this)),
      tray_(new QSystemTrayIcon(this)),
      trayMenu_(new QMenu(this)),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    ui_->setupUi(this);
    // Fixed in size, so there is nothing to maximise; minimising leads to the tray.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    BuildToolBar();
    BuildStatusBar();
    BuildTray();
    ConnectCommands();
    BindShellCommands();
    // The tab chain runs as the eye does: the language box, then the pages below it.
    setTabOrder(languages_, ui_->pages);
    RetranslateUi();
    UpdateCommandStates();
    FitToClientArea();

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    qApp->installEventFilter(this);
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &MainWindow::UpdateClock);
    clock_.start();
    UpdateClock();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::ConnectCommands() {
    using platform::Command;
    Ui::MainWindow& f = *ui_;
    // Hints differ a little between a menu item and its tool button, as do the items that
    // re-read the file lists afterwards; each item says its own.
    const char* const keyHint =
        QT_TR_NOOP("Внимательно отнеситесь к выбору пароля при создании ключа");
    const char* const signHint =
        QT_TR_NOOP("Не забудте передать вместе с подписываемым файлом файл с подписью (.fsig)");
    const char* const archiverHint =
        QT_TR_NOOP("Архиватор поможет вам сэкономить дополнительное место на диске.");
    const char* const diskCleaningHint = QT_TR_NOOP(
        "Система очистки диска сделает невозможными любые попытки "
        "восстановления информации.");
    const char* const settingsHint = QT_TR_NOOP(
        "Правильно настроенная система обеспечит наилучшеей быстродействие и "
        "безопасность.");
    const char* const manualHint = QT_TR_NOOP("Руководство пользователя.");
    items_ = {
        // The menus
        {f.shredAction, Command::Shred},
        {f.hashFileAction, Command::HashFile},
        {f.exitAction, Command::Exit},
        {f.createKeyAction, Command::CreateKey, keyHint, true},
        {f.keyInfoAction, Command::KeyInfo},
        {f.importKeyAction, Command::ImportKey},
        {f.exportKeyAction, Command::ExportKey},
        {f.encryptAction, Command::Encrypt},
        {f.decryptAction, Command::Decrypt, nullptr, true},
        {f.signAction, Command::Sign, signHint, true},
        {f.verifyAction, Command::Verify},
        {f.archiverAction, Command::Compress, archiverHint},
        {f.passwordGeneratorAction, Command::PasswordGenerator,
         QT_TR_NOOP("Генератор паролей поможет выбрать вам наилучший вариант пароля.")},
        {f.hashingModuleAction, Command::HashingModule,
         QT_TR_NOOP("Все виды хэширования в одном месте.")},
        {f.uuDecoderAction, Command::UuDecode,
         QT_TR_NOOP("ASCII-декокер решит проблему перевода информации из "
                    "бинарного в ASCII формат."),
         true},
        {f.passwordManagerAction, Command::PasswordManager, nullptr, true},
        {f.diskCleaningAction, Command::DiskCleaning, diskCleaningHint},
        {f.settingsAction, Command::Settings, settingsHint},
        {f.activeHintsAction, Command::ActiveHints},
        {f.lawAction, Command::ShowLaw},
        {f.manualAction, Command::ShowManual, manualHint},
        {f.licenceAction, Command::ShowLicence},
        {f.changesAction, Command::ShowChanges,
         QT_TR_NOOP("Информация о изменениях и дополнениях в новой версии.")},
        {f.oneTimePasswordRfcAction, Command::ShowOneTimePasswordRfc},
        {f.errorCodesAction, Command::ShowErrorCodes},
        {f.updateFromWebAction, Command::UpdateFromWeb},
        {f.updateByMailAction, Command::RequestUpdateByMail},
        {f.reportBugAction, Command::ReportBug},
        {f.aboutAction, Command::About, nullptr, false, &MainWindow::OnAboutClicked},
        // The tool bar (the hints item shares its action with the menu)
        {f.shredToolAction, Command::Shred},
        {f.hashingModuleToolAction, Command::HashingModule},
        {f.signToolAction, Command::Sign, signHint, true},
        {f.encryptToolAction, Command::Encrypt},
        {f.decryptToolAction, Command::Decrypt, nullptr, true},
        {f.exportKeyToolAction, Command::ExportKey},
        {f.archiverToolAction, Command::Compress, archiverHint},
        {f.passwordGeneratorToolAction, Command::PasswordGenerator,
         QT_TR_NOOP("Генератор паролей поможет вам выбрать наилучший вариант пароля.")},
        {f.passwordManagerToolAction, Command::PasswordManager, nullptr, true},
        {f.uuDecoderToolAction, Command::UuDecode},
        {f.diskCleaningToolAction, Command::DiskCleaning, diskCleaningHint},
        {f.settingsToolAction, Command::Settings, settingsHint},
        {f.manualToolAction, Command::ShowManual, manualHint},
        {f.updateToolAction, Command::UpdateFromWeb},
        {f.exitToolAction, Command::Exit},
        // The tray ("О программе..." there does nothing; the about box is "?" and F1)
        {f.trayEncryptAction, Command::Encrypt},
        {f.traySignAction, Command::Sign, signHint, true},
        {f.trayPasswordManagerAction, Command::PasswordManager, nullptr, true},
        {f.traySettingsAction, Command::Settings, settingsHint},
        {f.trayRestoreAction, Command::RestoreWindow},
        {f.trayExitAction, Command::Exit},
    };
    for (const CommandItem& item : items_)
        connect(item.action, &QAction::triggered, this, [this, item] { RunItem(item); });
    // The hints item shares its action with the tool button, so the check mark and the
    // pressed button never disagree. Its picture stays on the button: in the menu it would
    // take the place of the check mark.
    ui_->activeHintsAction->setIconVisibleInMenu(false);
}

// The commands the main window carries out itself; "Параметры..." follows the settings dialog.
void MainWindow::BindShellCommands() {
    using platform::Command;
    BindCommand(Command::Exit, [this] { Exit(); });
    BindCommand(Command::ActiveHints, [this] {
        // The action has already flipped its check mark (and the button with it).
        if (ActiveHints())
            hintPopup_->ShowText(tr("Включена система активных подсказок."));
    });
    BindCommand(Command::ShowLaw, [this] { OpenDocument("law.txt"); });
    BindCommand(Command::ShowManual, [this] { OpenDocument("um/index.htm"); });
    BindCommand(Command::ShowLicence, [this] { OpenDocument("mit.txt"); });
    BindCommand(Command::ShowChanges, [this] { OpenDocument("changes.txt"); });
    BindCommand(Command::ShowOneTimePasswordRfc, [this] { openUrl_(QUrl(kRfc2289Address)); });
    BindCommand(Command::ShowErrorCodes, [this] { OpenDocument("sz_err.txt"); });
    BindCommand(Command::UpdateFromWeb, [this] { openUrl_(QUrl(UpdatePage())); });
    BindCommand(Command::RequestUpdateByMail, [this] {
        openUrl_(QUrl(UpdateRequestMail(ProgramVersion()), QUrl::TolerantMode));
    });
    BindCommand(Command::ReportBug,
                [this] { openUrl_(QUrl(BugReportMail(ProgramVersion()), QUrl::TolerantMode)); });
    BindCommand(Command::RestoreWindow, [this] {
        RestoreWindow(false);
        Refresh();
    });
}

void MainWindow::RunItem(const CommandItem& item) {
    if (item.own) {
        (this->*item.own)();
        return;
    }
    auto it = commands_.find(item.command);
    if (it == commands_.end())
        return;
    if (item.hint)
        Hint(tr(item.hint));
    const std::function<void()> run = it->second;  // the command may rebind itself
    run();
    // The file lists show what the window made or removed once it closes.
    if (item.refreshAfter)
        Refresh();
}

std::optional<platform::Command> MainWindow::CommandOf(const QAction* action) const {
    for (const CommandItem& item : items_)
        if (item.action == action)
            return item.command;
    return std::nullopt;
}

void MainWindow::BuildToolBar() {
    struct Picture {
        QAction* action;
        Pictogram pictogram;
        const char* buttonName;
    };
    Ui::MainWindow& f = *ui_;
    const Picture pictures[] = {
        {f.shredToolAction, Pictogram::Shred, "shredButton"},
        {f.hashingModuleToolAction, Pictogram::Hash, "hashingModuleButton"},
        {f.signToolAction, Pictogram::Sign, "signButton"},
        {f.encryptToolAction, Pictogram::Encrypt, "encryptButton"},
        {f.decryptToolAction, Pictogram::Decrypt, "decryptButton"},
        {f.exportKeyToolAction, Pictogram::ExportKey, "exportKeyButton"},
        {f.archiverToolAction, Pictogram::Archive, "archiverButton"},
        {f.passwordGeneratorToolAction, Pictogram::PasswordGenerator, "passwordGeneratorButton"},
        {f.passwordManagerToolAction, Pictogram::PasswordManager, "passwordManagerButton"},
        {f.uuDecoderToolAction, Pictogram::Armour, "uuDecoderButton"},
        {f.diskCleaningToolAction, Pictogram::DiskClean, "diskCleaningButton"},
        {f.settingsToolAction, Pictogram::Settings, "settingsButton"},
        {f.activeHintsAction, Pictogram::Hints, "activeHintsButton"},
        {f.manualToolAction, Pictogram::Manual, "manualButton"},
        {f.updateToolAction, Pictogram::Update, "updateButton"},
        {f.exitToolAction, Pictogram::Exit, "exitButton"},
    };
    // The tool bar holds actions; its buttons carry the names the rest of the program knows.
    for (const Picture& p : pictures) {
        p.action->setIcon(PictogramIcon(p.pictogram));
        ui_->toolBar->widgetForAction(p.action)->setObjectName(p.buttonName);
    }

    languages_ = new QComboBox(ui_->toolBar);
    languages_->setObjectName("languageBox");
    languages_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languages_->setMinimumWidth(110);
    auto* spacer = new QWidget(ui_->toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui_->toolBar->addWidget(spacer);
    ui_->toolBar->addWidget(languages_);
    connect(languages_, &QComboBox::activated, this, &MainWindow::OnLanguageChosen);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = ui_->statusBar;
    auto panel = [bar](const char* name) {
        auto* label = new QLabel(bar);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    };
    clockPanel_ = panel("clockPanel");
    infoPanel_ = panel("informationPanel");
    capsPanel_ = panel("capsLockPanel");
    numPanel_ = panel("numLockPanel");
    clockPanel_->setFixedWidth(kClockPanelWidth);
    infoPanel_->setMinimumWidth(kLockPanelWidth);
    infoPanel_->setMaximumWidth(kInfoPanelWidth);
    infoPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    capsPanel_->setFixedWidth(kLockPanelWidth);
    numPanel_->setFixedWidth(kLockPanelWidth);
    capsPanel_->setAlignment(Qt::AlignCenter);
    numPanel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(clockPanel_, 0);
    bar->addWidget(infoPanel_, 1);
    bar->addWidget(capsPanel_, 0);
    bar->addWidget(numPanel_, 0);
}

void MainWindow::BuildTray() {
    tray_->setObjectName("trayIcon");
    tray_->setIcon(AppIcon());
    tray_->setToolTip(QStringLiteral("VORN XP"));
    trayMenu_->setObjectName("trayMenu");
    Ui::MainWindow& f = *ui_;
    trayMenu_->addActions(
        {f.trayEncryptAction, f.traySignAction, f.trayPasswordManagerAction, f.traySettingsAction});
    trayMenu_->addSeparator();
    trayMenu_->addActions({f.trayRestoreAction, f.trayAboutAction, f.trayExitAction});
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            RestoreWindow(true);
    });
}

// The texts the form cannot hold: the widgets made in code and what is composed at run time.
void MainWindow::RetranslateUi() {
    // A screen reader names a picture-only button by the hint a sighted user reads.
    for (QAction* action : ui_->toolBar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(ui_->toolBar->widgetForAction(action)))
            button->setAccessibleName(action->toolTip());
    }
    languages_->setToolTip(tr("Выберите язык"));
    languages_->setAccessibleName(tr("Выберите язык"));
    languages_->setPlaceholderText(tr("Select language"));

    clockPanel_->setToolTip(tr("текущее время"));
    infoPanel_->setToolTip(tr("Информационная панель"));
    capsPanel_->setToolTip(tr("Состояние регистра клавиатуры"));
    capsPanel_->setAccessibleName(capsPanel_->toolTip());
    // The clock and the information panel say what they show; what they are is their
    // description.
    for (QLabel* panel : {clockPanel_, infoPanel_}) {
        panel->setAccessibleDescription(panel->toolTip());
        ShowOnPanel(panel, panel->text());
    }
    numPanel_->setAccessibleName(tr("Состояние Num Lock"));

    hintPopup_->SetTitle(tr("Активные подсказки"));
    FitPanelFonts();
    UpdateClock();
    FitToClientArea();
}

void MainWindow::FitToClientArea() {
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(kClientWidth, kClientHeight + menuHeight);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui_->retranslateUi(this);
        RetranslateUi();
        // The controls hear of the new language after this window; read the hint after them.
        QTimer::singleShot(0, this, [this] {
            if (mirroredHint_)
                ShowOnPanel(infoPanel_, " " + mirroredHint_->toolTip());
        });
    } else if (event->type() == QEvent::WindowStateChange) {
        // A window that waits for an answer (a dialog, the wait window) blocks the tray icon:
        // with one open the program is only minimised, never hidden where it cannot be
        // reached.
        if ((windowState() & Qt::WindowMinimized) && !tray_->isVisible() &&
            !QApplication::activeModalWidget() && trayAvailable_()) {
            GoToTray();
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::GoToTray() {
    SavePlacement();
    tray_->show();
    // Hidden after the state change has finished, so the taskbar button goes too.
    QTimer::singleShot(0, this, [this] {
        if (!(windowState() & Qt::WindowMinimized))
            return;
        if (QApplication::activeModalWidget()) {
            tray_->hide();  // a dialog opened meanwhile: it must stay in reach
            return;
        }
        hide();
    });
}

void MainWindow::RestoreWindow(bool removeTrayIcon, const QByteArray& activationToken) {
    if (removeTrayIcon)
        tray_->hide();
    // The window that waits for an answer comes to the front with it, minimised or not:
    // the main window alone would only show that it is blocked.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    // On Wayland only a token the desktop issued lets a window take the focus. Qt's Wayland
    // plugin spends XDG_ACTIVATION_TOKEN on the next activation and then removes it, so it
    // is set for the window that is to end up in front.
    const auto spendToken = [&activationToken] {
        if (!activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    };
    if (!modal)
        spendToken();
    activateWindow();
    if (modal) {
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->show();
        modal->raise();
        spendToken();
        modal->activateWindow();
    }
}

void MainWindow::PlaceOnScreen() {
    // The kept place is neither used nor replaced where the desktop places the windows: the
    // next X11 session finds it as it was. The size is the window's own either way.
    if (!platform::WindowsPlaceable())
        return;
    std::optional<QPoint> stored;
    if (placementStore_) {
        try {
            if (const auto text = placementStore_->ReadText(platform::settings::MainWindowPosition))
                stored = ParsePosition(*text);
        } catch (const std::exception&) {
            // An unreadable place is no reason to keep the window from showing.
        }
    }
    if (stored) {
        const QRect wanted(*stored, frameGeometry().size());
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().contains(wanted)) {
                move(*stored);
                return;
            }
        }
    }
    platform::CentreOnScreen(this);
}

void MainWindow::SavePlacement() {
    if (!placementStore_ || !platform::WindowsPlaceable())
        return;
    const QPoint at = pos();
    try {
        placementStore_->WriteText(platform::settings::MainWindowPosition,
                                   QString("%1,%2").arg(at.x()).arg(at.y()).toStdString());
    } catch (const std::exception&) {
        // Losing the window's place is not worth a message at every exit.
    }
}

QString MainWindow::ClockText(const QDateTime& when) const {
    const QLocale locale(tr("ru_RU"));
    return " " + locale.toString(when.date(), tr("d MMMM yyyy 'г.'")) + " " +
           locale.toString(when.time(), "h:mm:ss") + " ";
}

void MainWindow::FitPanelFonts() {
    // The longest date of the year, in the language now in use.
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates << ClockText(QDateTime(QDate(2000, month, 28), QTime(23, 59, 59)));
    FitFont(clockPanel_, dates, kClockPanelWidth);
    FitFont(capsPanel_, {"CAPS"}, kLockPanelWidth);
    FitFont(numPanel_, {"NUM"}, kLockPanelWidth);
}

void MainWindow::UpdateClock() {
    ShowOnPanel(clockPanel_, ClockText(QDateTime::currentDateTime()));
    const auto locks = platform::QueryKeyboardLocks();
    capsPanel_->setText(locks && locks->capsLock ? "CAPS" : "");
    numPanel_->setText(locks && locks->numLock ? "NUM" : "");
}

// A panel's text is also its accessible name, so that a screen reader reads what is shown and
// hears of each change (setting the name sends a name change event, on AT-SPI
// object:property-change:accessible-name); an empty panel is named by what it is.
void MainWindow::ShowOnPanel(QLabel* panel, const QString& text) {
    panel->setText(text);
    const QString said = text.trimmed();
    panel->setAccessibleName(said.isEmpty() ? panel->toolTip() : said);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Whatever hint a control of this window shows also goes to the information panel.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && !widget->toolTip().isEmpty()) {
            ShowOnPanel(infoPanel_, " " + widget->toolTip());
            mirroredHint_ = widget;
        }
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Lock keys change the two panels at once, not only at the next tick.
        QTimer::singleShot(0, this, &MainWindow::UpdateClock);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetSettingsDialog(SettingsDialog* dialog) {
    settings_ = dialog;
    BindCommand(platform::Command::Settings, [this] {
        if (settings_)
            settings_->exec();
    });
}

void MainWindow::BindCommand(platform::Command command, std::function<void()> run) {
    commands_[command] = std::move(run);
    UpdateCommandStates();
}

void MainWindow::BindPathCommand(platform::Command action,
                                 std::function<void(const QString&)> run) {
    pathCommands_[action] = std::move(run);
}

bool MainWindow::RunPathCommand(platform::Command action, const QString& path) {
    auto it = pathCommands_.find(action);
    if (it == pathCommands_.end())
        return false;
    const std::function<void(const QString&)> run = it->second;  // may rebind itself
    run(path);
    return true;
}

void MainWindow::UpdateCommandStates() {
    for (const CommandItem& item : items_)
        item.action->setEnabled(item.own || commands_.contains(item.command));
}

bool MainWindow::ActiveHints() const {
    return ui_->activeHintsAction->isChecked();
}

void MainWindow::Hint(const QString& text) {
    if (ActiveHints() && !text.isEmpty())
        hintPopup_->ShowText(text);
}

void MainWindow::SetInformation(const QString& text) {
    // A report of its own: whoever wrote it writes it again in a new language.
    mirroredHint_ = nullptr;
    ShowOnPanel(infoPanel_, " " + text);
}
QString MainWindow::Information() const {
    return infoPanel_->text().mid(1);
}

void MainWindow::OnAboutClicked() {
    hintPopup_->SetTitle(tr("О программе"));
    hintPopup_->ShowText(tr("Ждем Ваших отзывов и предложений!"));
    auto about = commands_.find(platform::Command::About);
    if (about != commands_.end()) {
        const std::function<void()> run = about->second;
        run();
    }
    hintPopup_->SetTitle(tr("Активные подсказки"));
}

void MainWindow::OpenDocument(const QString& relativePath) {
    openUrl_(QUrl::fromLocalFile(QDir(DocumentsDir()).filePath(relativePath)));
}

void MainWindow::Exit() {
    // "Выход" always ends the program, whatever the close button is set to do.
    if (settings_)
        settings_->SetCloseMinimises(false);
    close();
}

bool MainWindow::EndProgram() {
    endingProgram_ = true;
    const bool closed = close();
    endingProgram_ = false;
    return closed;
}

// --- Language ------------------------------------------------------------------------------

void MainWindow::FillLanguageList() {
    if (!translations_)
        return;
    const QSignalBlocker block(languages_);
    languages_->clear();
    languages_->addItems(translations_->Languages());
    // Until a language is chosen the box shows its prompt, not a language.
    languages_->setCurrentIndex(languageChosen_ ? languages_->findText(translations_->Current())
                                                : -1);
}

void MainWindow::ApplyLanguage(const QString& name) {
    if (!translations_)
        return;
    translations_->Switch(name);
    languageChosen_ = true;
    FillLanguageList();
}

void MainWindow::OnLanguageChosen(int index) {
    const QString name = languages_->itemText(index);
    if (name.isEmpty())
        return;
    ApplyLanguage(name);
    if (storeLanguage_)
        storeLanguage_(name);
}

void MainWindow::SelectFileManagerPage() {
    ui_->pages->setCurrentWidget(ui_->fileManagerTab);
    ui_->fileManagerTab->setFocus();
}

void MainWindow::SetEditorPage(QWidget* page) {
    ui_->editorTabLayout->addWidget(page);
}

void MainWindow::SelectEditorPage() {
    ui_->pages->setCurrentWidget(ui_->editorTab);
}

void MainWindow::SetFileManagerPage(QWidget* page) {
    ui_->fileManagerTabLayout->addWidget(page);
    // The page hands the focus on to its file list: where the program starts and returns.
    ui_->fileManagerTab->setFocusProxy(page);
}

// --- Closing -------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || platform::BackgroundTask::IsRunning()) {
        event->ignore();
        return;
    }
    SavePlacement();
    if (settings_ && settings_->CloseMinimises() && !endingProgram_) {
        event->ignore();
        showMinimized();
        return;
    }
    if (!endingProgram_) {
        closing_ = true;
        for (const auto& query : closeQueries_) {
            if (!query()) {
                closing_ = false;
                event->ignore();
                return;
            }
        }
        closing_ = false;
    }
    closing_ = true;
    const bool done = !shutdown_ || shutdown_();
    closing_ = false;
    if (!done) {
        event->ignore();
        return;
    }
    event->accept();
    tray_->hide();
    hintPopup_->hide();
    emit finished();
}

}  // namespace shell
}  // namespace vorn
