// The main window: menus, tool bar, the two pages, status bar, active hints and the tray.
#include "shell/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/KeyboardLocks.h"
#include "platform/gui/Translations.h"
#include "shell/AppIcon.h"
#include "platform/gui/BackgroundTask.h"
#include "shell/BuildInfo.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"

namespace vorn {
namespace shell {

namespace {
constexpr char kRfc2289Address[] = "https://www.rfc-editor.org/rfc/rfc2289";
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      toolBar_(new QToolBar(this)),
      languages_(new QComboBox(this)),
      pages_(new QTabWidget(this)),
      fileManagerPage_(new QWidget(this)),
      editorPage_(new QWidget(this)),
      clockPanel_(new QLabel(this)),
      infoPanel_(new QLabel(this)),
      capsPanel_(new QLabel(this)),
      numPanel_(new QLabel(this)),
      hintPopup_(new HintPopup(this)),
      tray_(new QSystemTrayIcon(this)),
      trayMenu_(new QMenu(this)),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName("TForm1");
    setWindowIcon(AppIcon());
    BuildMenus();
    BuildToolBar();
    BuildPages();
    BuildStatusBar();
    BuildTray();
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

QAction* MainWindow::NewAction(const QString& name, const char* slot, bool bindable) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, SIGNAL(triggered()), this, slot);
    actions_.insert(name, action);
    if (bindable)
        commandUsers_[name].append(action);
    return action;
}

QAction* MainWindow::ToolAction(const QString& buttonName, const char* slot,
                                const QString& command) {
    auto* action = new QAction(this);
    action->setObjectName("act" + buttonName);
    connect(action, SIGNAL(triggered()), this, slot);
    if (!command.isEmpty())
        commandUsers_[command].append(action);
    toolBar_->addAction(action);
    toolBar_->widgetForAction(action)->setObjectName(buttonName);
    actions_.insert("act" + buttonName, action);
    return action;
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto addMenu = [bar](const char* name) {
        QMenu* menu = bar->addMenu(QString());
        menu->setObjectName(name);
        menu->setToolTipsVisible(false);
        return menu;
    };
    QMenu* file = addMenu("File1");
    file->addAction(NewAction("Shred1", SLOT(Shred1Click())));
    file->addAction(NewAction("N9", SLOT(N9Click())));
    file->addSeparator();
    file->addAction(NewAction("Exit1", SLOT(Exit1Click()), false));

    QMenu* keys = addMenu("Keys1");
    keys->addAction(NewAction("N5", SLOT(N5Click())));
    keys->addAction(NewAction("N6", SLOT(N6Click())));
    keys->addSeparator();
    keys->addAction(NewAction("Importkey1", SLOT(Importkey1Click())));
    keys->addAction(NewAction("Exportkey1", SLOT(Exportkey1Click())));

    QMenu* crypto = addMenu("Crypto1");
    crypto->addAction(NewAction("N7", SLOT(N7Click())));
    crypto->addAction(NewAction("N8", SLOT(N8Click())));

    QMenu* signature = addMenu("Signature1");
    signature->addAction(NewAction("N12", SLOT(N12Click())));
    signature->addAction(NewAction("N13", SLOT(N13Click())));

    QMenu* service = addMenu("Service1");
    service->addAction(NewAction("Compress1", SLOT(Compress1Click())));
    service->addAction(NewAction("Passwordgenerator1", SLOT(Passwordgenerator1Click())));
    service->addAction(NewAction("N29", SLOT(N29Click())));
    service->addAction(NewAction("ASCII1", SLOT(ASCII1Click())));
    service->addAction(NewAction("N39", SLOT(N39Click())));
    service->addAction(NewAction("Diskcleaning1", SLOT(ToolButton20Click())));
    service->addSeparator();
    service->addAction(NewAction("Options1", SLOT(Options1Click()), false));
    service->addSeparator();
    QAction* hints = NewAction("N25", SLOT(N25Click()), false);
    hints->setCheckable(true);
    service->addAction(hints);

    QMenu* info = addMenu("Information1");
    info->addAction(NewAction("N14", SLOT(N14Click()), false));
    info->addAction(NewAction("N15", SLOT(N15Click()), false));
    info->addAction(NewAction("License1", SLOT(License1Click()), false));
    info->addAction(NewAction("Changes1", SLOT(Changes1Click()), false));
    info->addSeparator();
    info->addAction(NewAction("N21", SLOT(N21Click()), false));
    info->addAction(NewAction("N38", SLOT(N38Click()), false));

    QMenu* update = addMenu("Update1");
    update->addAction(NewAction("Frominternet1", SLOT(Frominternet1Click()), false));
    update->addAction(NewAction("Email1", SLOT(Email1Click()), false));
    update->addSeparator();
    update->addAction(NewAction("N23", SLOT(N23Click()), false));

    QAction* about = NewAction("N47", SLOT(N47Click()), false);
    bar->addAction(about);

    actions_["Shred1"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actions_["Exit1"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    for (QAction* action : actions_)
        action->setShortcutContext(Qt::WindowShortcut);
}

void MainWindow::BuildToolBar() {
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(20, 20));
    // Sixteen buttons and the language box share 648 pixels; keep the buttons tight.
    toolBar_->setStyleSheet("QToolButton { padding: 1px; margin: 0px; }");
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, toolBar_);

    ToolAction("ToolButton1", SLOT(Shred1Click()), "Shred1")
        ->setIcon(PictogramIcon(Pictogram::Shred));
    ToolAction("ToolButton2", SLOT(ToolButton2Click()), "N29")
        ->setIcon(PictogramIcon(Pictogram::Hash));
    ToolAction("ToolButton4", SLOT(N12Click()), "N12")->setIcon(PictogramIcon(Pictogram::Sign));
    toolBar_->addSeparator();
    ToolAction("ToolButton5", SLOT(N7Click()), "N7")->setIcon(PictogramIcon(Pictogram::Encrypt));
    ToolAction("ToolButton6", SLOT(N8Click()), "N8")->setIcon(PictogramIcon(Pictogram::Decrypt));
    toolBar_->addSeparator();
    ToolAction("ToolButton7", SLOT(Exportkey1Click()), "Exportkey1")
        ->setIcon(PictogramIcon(Pictogram::ExportKey));
    ToolAction("ToolButton8", SLOT(Compress1Click()), "Compress1")
        ->setIcon(PictogramIcon(Pictogram::Archive));
    ToolAction("ToolButton3", SLOT(ToolButton3Click()), "Passwordgenerator1")
        ->setIcon(PictogramIcon(Pictogram::PasswordGenerator));
    ToolAction("ToolButton9", SLOT(N39Click()), "N39")
        ->setIcon(PictogramIcon(Pictogram::PasswordManager));
    ToolAction("ToolButton18", SLOT(ToolButton18Click()), "ASCII1")
        ->setIcon(PictogramIcon(Pictogram::Armour));
    ToolAction("ToolButton20", SLOT(ToolButton20Click()), "Diskcleaning1")
        ->setIcon(PictogramIcon(Pictogram::DiskClean));
    toolBar_->addSeparator();
    ToolAction("ToolButton10", SLOT(Options1Click()), QString())
        ->setIcon(PictogramIcon(Pictogram::Settings));
    toolBar_->addSeparator();
    // The hints button shares its action with the menu item, so the check mark and the
    // pressed button can never disagree.
    QAction* hints = actions_["N25"];
    hints->setIcon(PictogramIcon(Pictogram::Hints));
    toolBar_->addAction(hints);
    toolBar_->widgetForAction(hints)->setObjectName("ToolButton21");
    ToolAction("ToolButton11", SLOT(N15Click()), QString())
        ->setIcon(PictogramIcon(Pictogram::Manual));
    ToolAction("ToolButton12", SLOT(Frominternet1Click()), QString())
        ->setIcon(PictogramIcon(Pictogram::Update));
    toolBar_->addSeparator();
    ToolAction("ToolButton13", SLOT(Exit1Click()), QString())
        ->setIcon(PictogramIcon(Pictogram::Exit));

    languages_->setObjectName("cbLanguages");
    languages_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languages_->setMinimumWidth(110);
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    toolBar_->addWidget(languages_);
    connect(languages_, &QComboBox::activated, this, &MainWindow::cbLanguagesChange);
}

void MainWindow::BuildPages() {
    pages_->setObjectName("PageControl1");
    fileManagerPage_->setObjectName("TabSheet1");
    editorPage_->setObjectName("TabSheet2");
    for (QWidget* page : {fileManagerPage_, editorPage_}) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    pages_->addTab(fileManagerPage_, QString());
    pages_->addTab(editorPage_, QString());
    setCentralWidget(pages_);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    clockPanel_->setObjectName("StatusPanelClock");
    infoPanel_->setObjectName("StatusPanelInfo");
    capsPanel_->setObjectName("StatusPanelCaps");
    numPanel_->setObjectName("StatusPanelNum");
    clockPanel_->setMinimumWidth(150);
    capsPanel_->setFixedWidth(40);
    numPanel_->setFixedWidth(40);
    capsPanel_->setAlignment(Qt::AlignCenter);
    numPanel_->setAlignment(Qt::AlignCenter);
    // The report panel gives way so that a long date never pushes the lock panels out.
    infoPanel_->setMinimumWidth(40);
    infoPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QLabel* panel : {clockPanel_, infoPanel_, capsPanel_, numPanel_}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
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
    auto add = [this](const char* name, const char* slot, const QString& command) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        connect(action, SIGNAL(triggered()), this, slot);
        if (!command.isEmpty())
            commandUsers_[command].append(action);
        actions_.insert(name, action);
        trayMenu_->addAction(action);
        return action;
    };
    add("TrayEncrypt1", SLOT(N7Click()), "N7");
    add("TraySign1", SLOT(N12Click()), "N12");
    add("TrayPasswords1", SLOT(N39Click()), "N39");
    add("TrayOptions1", SLOT(Options1Click()), QString());
    trayMenu_->addSeparator();
    add("TrayRestore1", SLOT(RestoreClick()), QString());
    // Nothing is attached to this entry; the about box is reached through "?" and F1.
    auto* about = new QAction(this);
    about->setObjectName("TrayAbout1");
    actions_.insert("TrayAbout1", about);
    trayMenu_->addAction(about);
    add("TrayExit1", SLOT(TrayExitClick()), QString());
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            RestoreWindow(true);
    });
}

void MainWindow::RetranslateUi() {
    auto menu = [this](const char* name) { return menuBar()->findChild<QMenu*>(name); };
    menu("File1")->setTitle(tr("&Файл"));
    menu("Keys1")->setTitle(tr("&Ключи"));
    menu("Crypto1")->setTitle(tr("&Крипто"));
    menu("Signature1")->setTitle(tr("&Цифровая подпись"));
    menu("Service1")->setTitle(tr("&Сервис"));
    menu("Information1")->setTitle(tr("&Информация"));
    menu("Update1")->setTitle(tr("Обновление"));

    auto text = [this](const char* name, const QString& value) { actions_[name]->setText(value); };
    text("Shred1", tr("&Уничтожить файл..."));
    text("N9", tr("&Хэш..."));
    text("Exit1", tr("Выход"));
    text("N5", tr("&Создать ключ"));
    text("N6", tr("Свойства ключа"));
    text("Importkey1", tr("Импорт"));
    text("Exportkey1", tr("Экспорт"));
    text("N7", tr("&Шифрование"));
    text("N8", tr("&Расшифровка"));
    text("N12", tr("&Подписать"));
    text("N13", tr("&Проверить"));
    text("Compress1", tr("&Архиватор"));
    text("Passwordgenerator1", tr("Генератор паролей"));
    text("N29", tr("Модуль хэширования"));
    text("ASCII1", tr("UUE-Декодер"));
    text("N39", tr("Менеджер паролей"));
    text("Diskcleaning1", tr("Система очистки диска"));
    text("Options1", tr("&Параметры..."));
    text("N25", tr("Активные подсказки"));
    text("N14", tr("Закон"));
    text("N15", tr("Руководство пользователя"));
    text("License1", tr("Лицензия"));
    text("Changes1", tr("Что нового"));
    text("N21", tr("\"A One-Time Password System\""));
    text("N38", tr("Расшифровка кодов ошибок"));
    text("Frominternet1", tr("Через www"));
    text("Email1", tr("По E-mail"));
    text("N23", tr("Сообщить об ошибке"));
    text("N47", tr("?"));
    actions_["N47"]->setToolTip(tr("О программе и ее создателях"));

    auto tip = [this](const char* name, const QString& value) {
        actions_[QString("act") + name]->setText(value);
        actions_[QString("act") + name]->setToolTip(value);
    };
    tip("ToolButton1", tr("Безвозвратное удаление файла"));
    tip("ToolButton2", tr("Вычислить хэш файла"));
    tip("ToolButton4", tr("Подписать файл, документ"));
    tip("ToolButton5", tr("Шифрование"));
    tip("ToolButton6", tr("Расшифровка"));
    tip("ToolButton7", tr("Экспорт ключа в ASCII формат"));
    tip("ToolButton8", tr("Вызвать встроенный архиватор"));
    tip("ToolButton3", tr("Генератор паролей"));
    tip("ToolButton9", tr("Менеджер паролей"));
    tip("ToolButton18", tr("ASCII-Декодер"));
    tip("ToolButton20", tr("Система активной очитски диска"));
    tip("ToolButton10", tr("Параметры системы"));
    actions_["N25"]->setToolTip(tr("Включить систему активных подсказок"));
    tip("ToolButton11", tr("Руководство пользователя"));
    tip("ToolButton12", tr("Проверить обновление"));
    tip("ToolButton13", tr("Завершить работу с программой"));
    languages_->setToolTip(tr("Выберите язык"));
    languages_->setPlaceholderText(tr("Select language"));

    pages_->setTabText(0, tr("Файловый менеджер"));
    pages_->setTabText(1, tr("Крипто-Редактор"));

    clockPanel_->setToolTip(tr("текущее время"));
    infoPanel_->setToolTip(tr("Информационная панель"));
    capsPanel_->setToolTip(tr("Состояние регистра клавиатуры"));

    text("TrayEncrypt1", tr("Шифровать"));
    text("TraySign1", tr("Подписать"));
    text("TrayPasswords1", tr("Менеджер паролей"));
    text("TrayOptions1", tr("Параметры..."));
    text("TrayRestore1", tr("Восстановить"));
    text("TrayAbout1", tr("О программе..."));
    text("TrayExit1", tr("Выход"));

    hintPopup_->SetTitle(tr("Активные подсказки"));
    UpdateClock();
    FitToClientArea();
}

void MainWindow::FitToClientArea() {
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(kClientWidth, kClientHeight + menuHeight);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
    } else if (event->type() == QEvent::WindowStateChange) {
        if ((windowState() & Qt::WindowMinimized) && !tray_->isVisible() &&
            QSystemTrayIcon::isSystemTrayAvailable()) {
            GoToTray();
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::GoToTray() {
    tray_->show();
    // Hidden after the state change has finished, so the taskbar button goes too.
    QTimer::singleShot(0, this, [this] {
        if (windowState() & Qt::WindowMinimized)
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
}

void MainWindow::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale(tr("ru_RU"));
    clockPanel_->setText(" " + locale.toString(now.date(), tr("d MMMM yyyy 'г.'")) + " " +
                         locale.toString(now.time(), "h:mm:ss") + " ");
    const auto locks = platform::QueryKeyboardLocks();
    capsPanel_->setText(locks && locks->capsLock ? "CAPS" : "");
    numPanel_->setText(locks && locks->numLock ? "NUM" : "");
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Whatever hint a control of this window shows also goes to the information panel.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && !widget->toolTip().isEmpty())
            SetInformation(widget->toolTip());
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

void MainWindow::UpdateCommandStates() {
    for (auto it = commandUsers_.cbegin(); it != commandUsers_.cend(); ++it) {
        for (QAction* action : it.value())
            action->setEnabled(commands_.contains(it.key()));
    }
    const bool haveSettings = !settings_.isNull();
    for (const char* name : {"Options1", "actToolButton10", "TrayOptions1"})
        actions_[name]->setEnabled(haveSettings);
}

bool MainWindow::ActiveHints() const {
    return actions_["N25"]->isChecked();
}

void MainWindow::Hint(const QString& text) {
    if (ActiveHints() && !text.isEmpty())
        hintPopup_->ShowText(text);
}

void MainWindow::SetInformation(const QString& text) {
    infoPanel_->setText(" " + text);
}
QString MainWindow::Information() const {
    return infoPanel_->text().mid(1);
}

void MainWindow::RunCommand(const QString& name, const QString& hint) {
    auto it = commands_.constFind(name);
    if (it == commands_.cend())
        return;
    Hint(hint);
    const std::function<void()> run = it.value();  // the command may rebind itself
    run();
}

// --- Commands ----------------------------------------------------------------------------

void MainWindow::Shred1Click() {
    RunCommand("Shred1");
}
void MainWindow::N9Click() {
    RunCommand("N9");
}
void MainWindow::N5Click() {
    RunCommand("N5", tr("Внимательно отнеситесь к выбору пароля при создании ключа"));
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
    RunCommand("N8");
}
void MainWindow::N12Click() {
    RunCommand("N12",
               tr("Не забудте передать вместе с подписываемым файлом файл с подписью (.fsig)"));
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
    RunCommand("ASCII1", tr("ASCII-декокер решит проблему перевода информации из бинарного в "
                            "ASCII формат."));
}
void MainWindow::ToolButton18Click() {
    RunCommand("ASCII1");
}
void MainWindow::N39Click() {
    RunCommand("N39");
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
    pages_->setCurrentWidget(fileManagerPage_);
    fileManagerPage_->setFocus();
}

// --- Closing -------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || platform::BackgroundTask::IsRunning()) {
        event->ignore();
        return;
    }
    if (settings_ && settings_->CloseMinimises()) {
        event->ignore();
        showMinimized();
        return;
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
