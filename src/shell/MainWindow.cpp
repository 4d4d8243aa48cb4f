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
    ConnectActions();
    // The tab chain runs as the eye does: the language box, then the pages below it.
    setTabOrder(languages_, ui_->PageControl1);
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

void MainWindow::ConnectActions() {
    using Slot = void (MainWindow::*)();
    struct Binding {
        QAction* action;
        Slot slot;
        const char* command;  // the bound work it runs, or none
    };
    Ui::MainWindow& f = *ui_;
    const Binding bindings[] = {
        {f.Shred1, &MainWindow::Shred1Click, "Shred1"},
        {f.N9, &MainWindow::N9Click, "N9"},
        {f.Exit1, &MainWindow::Exit1Click, nullptr},
        {f.N5, &MainWindow::N5Click, "N5"},
        {f.N6, &MainWindow::N6Click, "N6"},
        {f.Importkey1, &MainWindow::Importkey1Click, "Importkey1"},
        {f.Exportkey1, &MainWindow::Exportkey1Click, "Exportkey1"},
        {f.N7, &MainWindow::N7Click, "N7"},
        {f.N8, &MainWindow::N8Click, "N8"},
        {f.N12, &MainWindow::N12Click, "N12"},
        {f.N13, &MainWindow::N13Click, "N13"},
        {f.Compress1, &MainWindow::Compress1Click, "Compress1"},
        {f.Passwordgenerator1, &MainWindow::Passwordgenerator1Click, "Passwordgenerator1"},
        {f.N29, &MainWindow::N29Click, "N29"},
        {f.ASCII1, &MainWindow::ASCII1Click, "ASCII1"},
        {f.N39, &MainWindow::N39Click, "N39"},
        {f.Diskcleaning1, &MainWindow::ToolButton20Click, "Diskcleaning1"},
        {f.Options1, &MainWindow::Options1Click, nullptr},
        {f.N25, &MainWindow::N25Click, nullptr},
        {f.N14, &MainWindow::N14Click, nullptr},
        {f.N15, &MainWindow::N15Click, nullptr},
        {f.License1, &MainWindow::License1Click, nullptr},
        {f.Changes1, &MainWindow::Changes1Click, nullptr},
        {f.N21, &MainWindow::N21Click, nullptr},
        {f.N38, &MainWindow::N38Click, nullptr},
        {f.Frominternet1, &MainWindow::Frominternet1Click, nullptr},
        {f.Email1, &MainWindow::Email1Click, nullptr},
        {f.N23, &MainWindow::N23Click, nullptr},
        {f.N47, &MainWindow::N47Click, nullptr},
        {f.actToolButton1, &MainWindow::Shred1Click, "Shred1"},
        {f.actToolButton2, &MainWindow::ToolButton2Click, "N29"},
        {f.actToolButton4, &MainWindow::N12Click, "N12"},
        {f.actToolButton5, &MainWindow::N7Click, "N7"},
        {f.actToolButton6, &MainWindow::N8Click, "N8"},
        {f.actToolButton7, &MainWindow::Exportkey1Click, "Exportkey1"},
        {f.actToolButton8, &MainWindow::Compress1Click, "Compress1"},
        {f.actToolButton3, &MainWindow::ToolButton3Click, "Passwordgenerator1"},
        {f.actToolButton9, &MainWindow::N39Click, "N39"},
        {f.actToolButton18, &MainWindow::ToolButton18Click, "ASCII1"},
        {f.actToolButton20, &MainWindow::ToolButton20Click, "Diskcleaning1"},
        {f.actToolButton10, &MainWindow::Options1Click, nullptr},
        {f.actToolButton11, &MainWindow::N15Click, nullptr},
        {f.actToolButton12, &MainWindow::Frominternet1Click, nullptr},
        {f.actToolButton13, &MainWindow::Exit1Click, nullptr},
        {f.TrayEncrypt1, &MainWindow::N7Click, "N7"},
        {f.TraySign1, &MainWindow::N12Click, "N12"},
        {f.TrayPasswords1, &MainWindow::N39Click, "N39"},
        {f.TrayOptions1, &MainWindow::Options1Click, nullptr},
        {f.TrayRestore1, &MainWindow::RestoreClick, nullptr},
        // "О программе..." in the tray does nothing; the about box is "?" and F1.
        {f.TrayExit1, &MainWindow::TrayExitClick, nullptr},
    };
    for (const Binding& b : bindings) {
        connect(b.action, &QAction::triggered, this, b.slot);
        if (b.command)
            commandUsers_[b.command].append(b.action);
    }
    // The hints item shares its action with the tool button, so the check mark and the
    // pressed button never disagree. Its picture stays on the button: in the menu it would
    // take the place of the check mark.
    ui_->N25->setIconVisibleInMenu(false);
}

void MainWindow::BuildToolBar() {
    struct Picture {
        QAction* action;
        Pictogram pictogram;
        const char* buttonName;
    };
    Ui::MainWindow& f = *ui_;
    const Picture pictures[] = {
        {f.actToolButton1, Pictogram::Shred, "ToolButton1"},
        {f.actToolButton2, Pictogram::Hash, "ToolButton2"},
        {f.actToolButton4, Pictogram::Sign, "ToolButton4"},
        {f.actToolButton5, Pictogram::Encrypt, "ToolButton5"},
        {f.actToolButton6, Pictogram::Decrypt, "ToolButton6"},
        {f.actToolButton7, Pictogram::ExportKey, "ToolButton7"},
        {f.actToolButton8, Pictogram::Archive, "ToolButton8"},
        {f.actToolButton3, Pictogram::PasswordGenerator, "ToolButton3"},
        {f.actToolButton9, Pictogram::PasswordManager, "ToolButton9"},
        {f.actToolButton18, Pictogram::Armour, "ToolButton18"},
        {f.actToolButton20, Pictogram::DiskClean, "ToolButton20"},
        {f.actToolButton10, Pictogram::Settings, "ToolButton10"},
        {f.N25, Pictogram::Hints, "ToolButton21"},
        {f.actToolButton11, Pictogram::Manual, "ToolButton11"},
        {f.actToolButton12, Pictogram::Update, "ToolButton12"},
        {f.actToolButton13, Pictogram::Exit, "ToolButton13"},
    };
    // The tool bar holds actions; its buttons carry the names the rest of the program knows.
    for (const Picture& p : pictures) {
        p.action->setIcon(PictogramIcon(p.pictogram));
        ui_->ToolBar1->widgetForAction(p.action)->setObjectName(p.buttonName);
    }

    languages_ = new QComboBox(ui_->ToolBar1);
    languages_->setObjectName("cbLanguages");
    languages_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languages_->setMinimumWidth(110);
    auto* spacer = new QWidget(ui_->ToolBar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui_->ToolBar1->addWidget(spacer);
    ui_->ToolBar1->addWidget(languages_);
    connect(languages_, &QComboBox::activated, this, &MainWindow::cbLanguagesChange);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = ui_->StatusBar1;
    auto panel = [bar](const char* name) {
        auto* label = new QLabel(bar);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    };
    clockPanel_ = panel("StatusPanelClock");
    infoPanel_ = panel("StatusPanelInfo");
    capsPanel_ = panel("StatusPanelCaps");
    numPanel_ = panel("StatusPanelNum");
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
    tray_->setObjectName("TrayIcon1");
    tray_->setIcon(AppIcon());
    tray_->setToolTip(QStringLiteral("VORN XP"));
    trayMenu_->setObjectName("PopupMenuTray");
    Ui::MainWindow& f = *ui_;
    trayMenu_->addActions({f.TrayEncrypt1, f.TraySign1, f.TrayPasswords1, f.TrayOptions1});
    trayMenu_->addSeparator();
    trayMenu_->addActions({f.TrayRestore1, f.TrayAbout1, f.TrayExit1});
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            RestoreWindow(true);
    });
}

// The texts the form cannot hold: the widgets made in code and what is composed at run time.
void MainWindow::RetranslateUi() {
    // A screen reader names a picture-only button by the hint a sighted user reads.
    for (QAction* action : ui_->ToolBar1->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(ui_->ToolBar1->widgetForAction(action)))
            button->setAccessibleName(action->toolTip());
    }
    languages_->setToolTip(tr("Выберите язык"));
    languages_->setAccessibleName(tr("Выберите язык"));
    languages_->setPlaceholderText(tr("Select language"));

    clockPanel_->setToolTip(tr("текущее время"));
    infoPanel_->setToolTip(tr("Информационная панель"));
    capsPanel_->setToolTip(tr("Состояние регистра клавиатуры"));
    for (QLabel* panel : {clockPanel_, infoPanel_, capsPanel_})
        panel->setAccessibleName(panel->toolTip());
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
                infoPanel_->setText(" " + mirroredHint_->toolTip());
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

void MainWindow::RestoreWindow(bool removeTrayIcon) {
    if (removeTrayIcon)
        tray_->hide();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The window that waits for an answer comes to the front with it, minimised or not:
    // the main window alone would only show that it is blocked.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->show();
        modal->raise();
        modal->activateWindow();
    }
}

void MainWindow::PlaceOnScreen() {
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
    if (!placementStore_)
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
    clockPanel_->setText(ClockText(QDateTime::currentDateTime()));
    const auto locks = platform::QueryKeyboardLocks();
    capsPanel_->setText(locks && locks->capsLock ? "CAPS" : "");
    numPanel_->setText(locks && locks->numLock ? "NUM" : "");
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Whatever hint a control of this window shows also goes to the information panel.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && !widget->toolTip().isEmpty()) {
            infoPanel_->setText(" " + widget->toolTip());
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
    UpdateCommandStates();
}

void MainWindow::BindCommand(const QString& name, std::function<void()> run) {
    commands_.insert(name, std::move(run));
    UpdateCommandStates();
}

void MainWindow::BindFileAction(platform::FileAction action,
                                std::function<void(const QString&)> run) {
    fileActions_[action] = std::move(run);
}

bool MainWindow::RunFileAction(platform::FileAction action, const QString& path) {
    auto it = fileActions_.find(action);
    if (it == fileActions_.end())
        return false;
    const std::function<void(const QString&)> run = it->second;  // may rebind itself
    run(path);
    return true;
}

void MainWindow::UpdateCommandStates() {
    for (auto it = commandUsers_.cbegin(); it != commandUsers_.cend(); ++it) {
        for (QAction* action : it.value())
            action->setEnabled(commands_.contains(it.key()));
    }
    const bool haveSettings = !settings_.isNull();
    for (QAction* action : {ui_->Options1, ui_->actToolButton10, ui_->TrayOptions1})
        action->setEnabled(haveSettings);
}

bool MainWindow::ActiveHints() const {
    return ui_->N25->isChecked();
}

void MainWindow::Hint(const QString& text) {
    if (ActiveHints() && !text.isEmpty())
        hintPopup_->ShowText(text);
}

void MainWindow::SetInformation(const QString& text) {
    // A report of its own: whoever wrote it writes it again in a new language.
    mirroredHint_ = nullptr;
    infoPanel_->setText(" " + text);
}
QString MainWindow::Information() const {
    return infoPanel_->text().mid(1);
}

bool MainWindow::RunCommand(const QString& name, const QString& hint) {
    auto it = commands_.constFind(name);
    if (it == commands_.cend())
        return false;
    Hint(hint);
    const std::function<void()> run = it.value();  // the command may rebind itself
    run();
    return true;
}

void MainWindow::RunCommandThenRefresh(const QString& name, const QString& hint) {
    // The file lists show what the window made or removed once it closes.
    if (RunCommand(name, hint))
        Refresh();
}

// --- Commands ----------------------------------------------------------------------------

void MainWindow::Shred1Click() {
    RunCommand("Shred1");
}
void MainWindow::N9Click() {
    RunCommand("N9");
}
void MainWindow::N5Click() {
    RunCommandThenRefresh("N5", tr("Внимательно отнеситесь к выбору пароля при создании ключа"));
}
void MainWindow::N6Click() {
    RunCommand("N6");
}
void MainWindow::Importkey1Click() {
    RunCommand("Importkey1");
}
void MainWindow::Exportkey1Click() {
    RunCommand("Exportkey1");
}
void MainWindow::N7Click() {
    RunCommand("N7");
}
void MainWindow::N8Click() {
    RunCommandThenRefresh("N8");
}
void MainWindow::N12Click() {
    RunCommandThenRefresh(
        "N12", tr("Не забудте передать вместе с подписываемым файлом файл с подписью (.fsig)"));
}
void MainWindow::N13Click() {
    RunCommand("N13");
}
void MainWindow::Compress1Click() {
    RunCommand("Compress1", tr("Архиватор поможет вам сэкономить дополнительное место на диске."));
}
void MainWindow::Passwordgenerator1Click() {
    RunCommand("Passwordgenerator1",
               tr("Генератор паролей поможет выбрать вам наилучший вариант пароля."));
}
void MainWindow::ToolButton3Click() {
    RunCommand("Passwordgenerator1",
               tr("Генератор паролей поможет вам выбрать наилучший вариант пароля."));
}
void MainWindow::N29Click() {
    RunCommand("N29", tr("Все виды хэширования в одном месте."));
}
void MainWindow::ToolButton2Click() {
    RunCommand("N29");
}
void MainWindow::ASCII1Click() {
    RunCommandThenRefresh("ASCII1", tr("ASCII-декокер решит проблему перевода информации из "
                                       "бинарного в ASCII формат."));
}
void MainWindow::ToolButton18Click() {
    RunCommand("ASCII1");
}
void MainWindow::N39Click() {
    RunCommandThenRefresh("N39");
}
void MainWindow::ToolButton20Click() {
    RunCommand("Diskcleaning1", tr("Система очистки диска сделает невозможными любые попытки "
                                   "восстановления информации."));
}

void MainWindow::Options1Click() {
    if (!settings_)
        return;
    Hint(
        tr("Правильно настроенная система обеспечит наилучшеей быстродействие и "
           "безопасность."));
    settings_->exec();
}

void MainWindow::N25Click() {
    // The action has already flipped its check mark (and the button with it).
    if (ActiveHints())
        hintPopup_->ShowText(tr("Включена система активных подсказок."));
}

void MainWindow::OpenDocument(const QString& relativePath, const QString& hint) {
    Hint(hint);
    openUrl_(QUrl::fromLocalFile(QDir(DocumentsDir()).filePath(relativePath)));
}

void MainWindow::N14Click() {
    OpenDocument("law.txt");
}
void MainWindow::N15Click() {
    OpenDocument("um/index.htm", tr("Руководство пользователя."));
}
void MainWindow::License1Click() {
    OpenDocument("mit.txt");
}
void MainWindow::Changes1Click() {
    OpenDocument("changes.txt", tr("Информация о изменениях и дополнениях в новой версии."));
}
void MainWindow::N21Click() {
    openUrl_(QUrl(kRfc2289Address));
}
void MainWindow::N38Click() {
    OpenDocument("sz_err.txt");
}
void MainWindow::Frominternet1Click() {
    openUrl_(QUrl(UpdatePage()));
}
void MainWindow::Email1Click() {
    openUrl_(QUrl(UpdateRequestMail(ProgramVersion()), QUrl::TolerantMode));
}
void MainWindow::N23Click() {
    openUrl_(QUrl(BugReportMail(ProgramVersion()), QUrl::TolerantMode));
}

void MainWindow::N47Click() {
    hintPopup_->SetTitle(tr("О программе"));
    hintPopup_->ShowText(tr("Ждем Ваших отзывов и предложений!"));
    auto about = commands_.constFind("About");
    if (about != commands_.cend()) {
        const std::function<void()> run = about.value();
        run();
    }
    hintPopup_->SetTitle(tr("Активные подсказки"));
}

void MainWindow::Exit1Click() {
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

void MainWindow::RestoreClick() {
    RestoreWindow(false);
    if (refresh_)
        refresh_();
}

void MainWindow::TrayExitClick() {
    Exit1Click();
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

void MainWindow::cbLanguagesChange(int index) {
    const QString name = languages_->itemText(index);
    if (name.isEmpty())
        return;
    ApplyLanguage(name);
    if (storeLanguage_)
        storeLanguage_(name);
}

void MainWindow::SelectFileManagerPage() {
    ui_->PageControl1->setCurrentWidget(ui_->TabSheet1);
    ui_->TabSheet1->setFocus();
}

void MainWindow::SetEditorPage(QWidget* page) {
    ui_->TabSheet2Layout->addWidget(page);
}

void MainWindow::SelectEditorPage() {
    ui_->PageControl1->setCurrentWidget(ui_->TabSheet2);
}

void MainWindow::SetFileManagerPage(QWidget* page) {
    ui_->TabSheet1Layout->addWidget(page);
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
