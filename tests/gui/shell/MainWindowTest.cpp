// The main window's frame: menus in order, disabled commands, active hints, documents, closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <set>

#include "gui/GuiTestSupport.h"
#include "gui/Translations.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {
namespace {

using platform::Command;
using test::Child;

// The commands the features bind (the shell carries out the others itself).
constexpr Command kFeatureCommands[] = {
    Command::Shred,         Command::HashFile,  Command::CreateKey,
    Command::KeyInfo,       Command::ImportKey, Command::ExportKey,
    Command::Encrypt,       Command::Decrypt,   Command::Sign,
    Command::Verify,        Command::Compress,  Command::PasswordGenerator,
    Command::HashingModule, Command::UuDecode,  Command::PasswordManager,
    Command::DiskCleaning,
};

// Each test gets a fresh window over an in-memory settings store. URLs the window opens are
// collected in opened instead of reaching the desktop. Shutdown is counted and reports success
// unless a test swaps in another callback.
struct MainWindowTest : ::testing::Test {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    MainWindow window;
    // Declared after window, so it is built after it and destroyed before it. A destroyed QObject
    // child leaves its parent's list, so the window does not delete it a second time.
    SettingsDialog settings{store, ui, &window};
    // Filled in trigger order, so the document test can check each URL by its index.
    QList<QUrl> opened;
    int shutdowns = 0;

    MainWindowTest() {
        window.SetSettingsDialog(&settings);
        window.SetUrlOpener([this](const QUrl& url) { opened << url; });
        window.SetShutdown([this] {
            ++shutdowns;
            return true;
        });
        // A shown hint is held for a minute, longer than any check in one test takes, so
        // PopupShown reads a popup that has not yet timed out.
        window.Hints().SetHoldMilliseconds(60000);
    }
    QAction* Action(const char* name) { return Child<QAction>(&window, name); }
    bool PopupShown() { return window.Hints().isVisible(); }
};

// Flattens a menu into comparable strings. A separator becomes "-", and an item with a shortcut
// gets it in brackets, as in "&Выход [Ctrl+X]". Texts keep their "&" mnemonic markers.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) {
        QString t = a->isSeparator() ? "-" : a->text();
        if (!a->shortcut().isEmpty())
            t += " [" + a->shortcut().toString() + "]";
        texts << t;
    }
    return texts;
}

// Checks the eight menu bar titles and then each named menu's items in order. The last title "?"
// has no entry in expected; besides the menus, only aboutAction's F1 shortcut is checked.
TEST_F(MainWindowTest, MenusHoldEveryItemInOrderWithShortcuts) {
    const std::vector<std::pair<const char*, QStringList>> expected = {
        {"fileMenu", {"&Уничтожить файл... [Ctrl+S]", "&Хэш...", "-", "&Выход [Ctrl+X]"}},
        {"keysMenu", {"&Создать ключ", "С&войства ключа", "-", "&Импорт", "&Экспорт"}},
        {"cryptoMenu", {"&Шифрование", "&Расшифровка"}},
        {"signatureMenu", {"&Подписать", "П&роверить"}},
        {"serviceMenu",
         {"&Архиватор", "&Генератор паролей", "Модуль &хэширования", "UUE-&Декодер",
          "&Менеджер паролей", "&Система очистки диска", "-", "&Параметры...", "-",
          "Акти&вные подсказки"}},
        {"informationMenu",
         {"&Закон", "&Руководство пользователя", "&Лицензия", "&Что нового", "-",
          "\"&A One-Time Password System\"", "Расшифровка &кодов ошибок"}},
        {"updateMenu", {"&Через www", "&По E-mail", "-", "&Сообщить об ошибке"}},
    };
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Файл", "&Ключи", "К&рипто", "&Цифровая подпись", "&Сервис",
                                   "&Информация", "&Обновление", "?"}));
    for (const auto& [name, items] : expected) {
        EXPECT_EQ(MenuTexts(Child<QMenu>(&window, name)), items) << name;
    }
    EXPECT_EQ(Action("aboutAction")->shortcut(), QKeySequence(Qt::Key_F1));
}

// Only actions shown as a QToolButton with a tooltip are counted, so widget actions such as the
// language box drop out. Separators appear as "|". Tooltips are compared exactly as stored.
TEST_F(MainWindowTest, ToolBarHintsInOrderAndTrayMenuInOrder) {
    auto* bar = Child<QToolBar>(&window, "toolBar");
    QStringList hints;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            hints << "|";
        else if (!a->toolTip().isEmpty() && qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            hints << a->toolTip();
    }
    EXPECT_EQ(hints, QStringList({"Безвозвратное удаление файла",
                                  "Вычислить хэш файла",
                                  "Подписать файл, документ",
                                  "|",
                                  "Шифрование",
                                  "Расшифровка",
                                  "|",
                                  "Экспорт ключа в ASCII формат",
                                  "Вызвать встроенный архиватор",
                                  "Генератор паролей",
                                  "Менеджер паролей",
                                  "ASCII-Декодер",
                                  "Система активной очитски диска",
                                  "|",
                                  "Параметры системы",
                                  "|",
                                  "Включить систему активных подсказок",
                                  "Руководство пользователя",
                                  "Проверить обновление",
                                  "|",
                                  "Завершить работу с программой"}));
    // The combo box shows an English placeholder while its tooltip is Russian.
    auto* languages = Child<QComboBox>(&window, "languageBox");
    EXPECT_EQ(languages->placeholderText(), "Select language");
    EXPECT_EQ(languages->toolTip(), "Выберите язык");
    // The tray menu's items carry no shortcuts, so MenuTexts gives their bare texts.
    EXPECT_EQ(MenuTexts(window.Tray().contextMenu()),
              QStringList({"Шифровать", "Подписать", "Менеджер паролей", "Параметры...", "-",
                           "Восстановить", "О программе...", "Выход"}));
    EXPECT_EQ(window.Tray().toolTip(), "VORN XP");
}

// The size is fixed because the minimum and maximum are equal. The height is 399 once the menu
// bar's hinted height is taken off; a 22-pixel bar, for example, makes the window 421 high.
TEST_F(MainWindowTest, ClientAreaIsFixedAt648By399) {
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.width(), 648);
    EXPECT_EQ(window.height() - window.menuBar()->sizeHint().height(), 399);
}

// Actions start disabled until BindCommand gives their command some work. Binding Encrypt enables
// its menu, tool bar and tray actions together, and each of them runs the same callback, so two
// triggers give runs == 2. Commands that are not bound stay disabled.
TEST_F(MainWindowTest, CommandsWithoutTheirWorkStayDisabledUntilBound) {
    for (const char* name : {"shredAction", "encryptAction", "encryptToolAction",
                             "trayEncryptAction", "createKeyAction"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    int runs = 0;
    window.BindCommand(Command::Encrypt, [&] { ++runs; });
    for (const char* name : {"encryptAction", "encryptToolAction", "trayEncryptAction"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    Action("trayEncryptAction")->trigger();
    Action("encryptToolAction")->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Action("shredAction")->isEnabled());
}

// Gathers every item of each menu (or the title itself when it has no menu), every tool bar action
// and every tray item. Separators and widget actions are skipped. CommandOf must map each one to a
// command.
TEST_F(MainWindowTest, EveryItemRunsACommandAndEveryCommandHasAnItem) {
    QList<QAction*> items;
    for (QAction* title : window.menuBar()->actions())
        items << (title->menu() ? title->menu()->actions() : QList<QAction*>{title});
    items << Child<QToolBar>(&window, "toolBar")->actions()
          << window.Tray().contextMenu()->actions();
    std::set<Command> reached;
    for (QAction* item : items) {
        // "О программе..." in the tray is the one item that does nothing.
        if (item->isSeparator() || qobject_cast<QWidgetAction*>(item) ||
            item->objectName() == "trayAboutAction")
            continue;
        const std::optional<Command> command = window.CommandOf(item);
        ASSERT_TRUE(command) << qPrintable(item->objectName());
        reached.insert(*command);
    }
    // Those after RestoreWindow are given a path only: the file list, launch requests.
    for (int i = 0; i <= static_cast<int>(Command::RestoreWindow); ++i)
        EXPECT_TRUE(reached.count(static_cast<Command>(i))) << "command " << i;
}

// With hints off, every enabled, named action that opens no menu is triggered, except the exit
// actions, the hints toggle and About; none may show the popup. test::OnNextModal is called before
// the Settings command, as it is wherever settingsAction is triggered.
TEST_F(MainWindowTest, WithActiveHintsOffOnlyAboutAndSwitchingOnShowThePopup) {
    for (Command command : kFeatureCommands)
        window.BindCommand(command, [] {});
    window.BindCommand(Command::About, [] {});
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || !action->isEnabled() || action->menu() || name == "exitAction" ||
            name == "trayExitAction" || name == "activeHintsAction" || name == "aboutAction")
            continue;
        if (window.CommandOf(action) == Command::Settings)
            test::OnNextModal();
        action->trigger();
        EXPECT_FALSE(PopupShown()) << qPrintable(name);
    }
    EXPECT_FALSE(Action("activeHintsAction")->isChecked());

    // About shows the popup even with hints off. ShownTitle is the command's title, while Title is
    // the popup's own heading.
    Action("aboutAction")->trigger();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(window.Hints().ShownTitle(), "О программе");
    EXPECT_EQ(window.Hints().Text(), "Ждем Ваших отзывов и предложений!");
    EXPECT_EQ(window.Hints().Title(), "Активные подсказки");
    window.Hints().hide();

    // Turning hints on checks both the menu action and the tool button, and the popup announces
    // the change.
    Action("activeHintsAction")->trigger();
    EXPECT_TRUE(Action("activeHintsAction")->isChecked());
    EXPECT_TRUE(Child<QToolButton>(&window, "activeHintsButton")->isChecked());
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(window.Hints().Text(), "Включена система активных подсказок.");
}

// Hints are switched on and the announcing popup is hidden before the cases run. The password
// generator's menu and tool bar actions carry different wording, so hint texts belong to each
// action, not one per command.
TEST_F(MainWindowTest, ActiveHintsShowEachCommandsTextAndSwitchOffSilently) {
    window.BindCommand(Command::CreateKey, [] {});
    window.BindCommand(Command::PasswordGenerator, [] {});
    Action("activeHintsAction")->trigger();
    window.Hints().hide();

    const std::vector<std::pair<const char*, QString>> cases = {
        {"createKeyAction", "Внимательно отнеситесь к выбору пароля при создании ключа"},
        {"passwordGeneratorAction",
         "Генератор паролей поможет выбрать вам наилучший вариант пароля."},
        {"passwordGeneratorToolAction",
         "Генератор паролей поможет вам выбрать наилучший вариант пароля."},
        {"changesAction", "Информация о изменениях и дополнениях в новой версии."},
        {"manualToolAction", "Руководство пользователя."},
    };
    for (const auto& [name, text] : cases) {
        Action(name)->trigger();
        EXPECT_TRUE(PopupShown()) << name;
        EXPECT_EQ(window.Hints().Text(), text) << name;
        window.Hints().hide();
    }
    // settingsAction shows its hint too; OnNextModal is called first, as for every settingsAction
    // trigger.
    test::OnNextModal();
    Action("settingsAction")->trigger();
    EXPECT_EQ(window.Hints().Text(),
              "Правильно настроенная система обеспечит наилучшеей быстродействие и безопасность.");
    window.Hints().hide();

    // Turning hints off unchecks both controls and, unlike turning them on, shows no popup.
    Action("activeHintsAction")->trigger();
    EXPECT_FALSE(Action("activeHintsAction")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(&window, "activeHintsButton")->isChecked());
    EXPECT_FALSE(PopupShown());
}

// All nine actions go through the recording URL opener. The first four and the error-code document
// are local files under doc/, and the RFC opens its web address. The web update uses an http or
// https scheme, and the mail update is a mailto URL with its subject. The bug report is checked
// only for its subject.
TEST_F(MainWindowTest, DocumentsUpdatePageAndMailGoToTheDesktop) {
    for (const char* name :
         {"lawAction", "manualAction", "licenceAction", "changesAction", "oneTimePasswordRfcAction",
          "errorCodesAction", "updateFromWebAction", "updateByMailAction", "reportBugAction"})
        Action(name)->trigger();
    ASSERT_EQ(opened.size(), 9);
    // These indices follow the trigger order: law, manual, licence, changes.
    const QStringList files = {"doc/law.txt", "doc/um/index.htm", "doc/mit.txt", "doc/changes.txt"};
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(opened[i].isLocalFile());
        EXPECT_TRUE(opened[i].toLocalFile().endsWith(files[i])) << opened[i].toString();
    }
    EXPECT_EQ(opened[4].toString(), "https://www.rfc-editor.org/rfc/rfc2289");
    EXPECT_TRUE(opened[5].toLocalFile().endsWith("doc/sz_err.txt"));
    EXPECT_TRUE(opened[6].scheme().startsWith("http"));
    EXPECT_EQ(opened[7].scheme(), "mailto");
    EXPECT_TRUE(opened[7].toString(QUrl::FullyDecoded).contains("subject=Update request"));
    EXPECT_TRUE(opened[8].toString(QUrl::FullyDecoded).contains("subject=Bug report"));
}

// A tooltip help event on the button alone puts the button's tooltip into the information panel.
// The window is shown first so the button has a screen position for mapToGlobal.
TEST_F(MainWindowTest, ShownHintsAreMirroredIntoTheInformationPanel) {
    window.show();
    auto* button = Child<QToolButton>(&window, "encryptButton");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(window.Information(), "Шифрование");
}

// With close-minimises on, close() is refused and the window is minimised, with no shutdown and no
// finished signal. Exit ignores the setting: shutdown runs once, finished fires once, and
// CloseMinimises then reads false.
TEST_F(MainWindowTest, CloseButtonMinimisesWhenAskedButExitAlwaysEnds) {
    QSignalSpy finished(&window, &MainWindow::finished);
    window.show();
    settings.SetCloseMinimises(true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(shutdowns, 0);
    EXPECT_EQ(finished.count(), 0);

    Action("exitAction")->trigger();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(settings.CloseMinimises());
}

// A shutdown callback that returns false keeps the window visible and finished unsent. Swapping in
// one that returns true lets the same tray action finish.
TEST_F(MainWindowTest, TrayExitEndsAndAFailedShutdownKeepsTheProgramOpen) {
    QSignalSpy finished(&window, &MainWindow::finished);
    window.SetShutdown([] { return false; });
    window.show();
    settings.SetCloseMinimises(true);
    Action("trayExitAction")->trigger();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(window.isVisible());
    window.SetShutdown([] { return true; });
    Action("trayExitAction")->trigger();
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MainWindowTest, FixedWindowOffersMinimiseButNotMaximise) {
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

// What the style is told to draw for a menu item.
struct MenuItemLook : QMenu {
    // MenuItemLook derives from QMenu only to reach the protected initStyleOption through a member
    // pointer. That pointer is of QMenu type, so calling it through ->* on any QMenu fills the
    // option the style would receive for the item.
    static QStyleOptionMenuItem Of(QMenu* menu, QAction* item) {
        QStyleOptionMenuItem option;
        const auto init = &MenuItemLook::initStyleOption;
        (menu->*init)(&option, item);
        return option;
    }
};

// After hints are switched on, the menu item is checkable and checked with a null icon, so the
// style draws a check mark instead of a picture.
TEST_F(MainWindowTest, ActiveHintsItemShowsACheckMarkNotItsPicture) {
    Action("activeHintsAction")->trigger();
    const QStyleOptionMenuItem look =
        MenuItemLook::Of(Child<QMenu>(&window, "serviceMenu"), Action("activeHintsAction"));
    EXPECT_NE(look.checkType, QStyleOptionMenuItem::NotCheckable);
    EXPECT_TRUE(look.checked);
    EXPECT_TRUE(look.icon.isNull());
    // The tool button keeps its picture.
    EXPECT_FALSE(Child<QToolButton>(&window, "activeHintsButton")->icon().isNull());
}

// Lightness spread and strongest colour of what a widget paints.
struct Look {
    // Difference between the lightest and darkest pixel, in HSL lightness from 0 to 255.
    int contrast = 0;
    // Highest HSL saturation of any pixel; 0 when everything is grey.
    int saturation = 0;
};
// Grabs what the widget paints and scans every pixel. For example, pixels with lightness 40 and
// 220 give a contrast of 180.
Look LookOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    // Starting low at 255 and high at 0 lets the first pixel set both. An empty image leaves the
    // loops unrun and gives a contrast of 0 - 255 = -255.
    int low = 255, high = 0;
    Look look;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            low = std::min(low, c.lightness());
            high = std::max(high, c.lightness());
            look.saturation = std::max(look.saturation, c.hslSaturation());
        }
    }
    look.contrast = high - low;
    return look;
}

// Only disabled, visible tool buttons are measured, and each must look flat: contrast under 100
// and saturation under 40. At least ten must be found, since nothing is bound yet. Once Encrypt is
// bound, its button must show strong contrast and colour.
TEST_F(MainWindowTest, GreyedToolButtonsLookGreyed) {
    window.show();
    int greyed = 0;
    for (QToolButton* button : Child<QToolBar>(&window, "toolBar")->findChildren<QToolButton*>()) {
        if (button->isEnabled() || !button->isVisible())
            continue;
        ++greyed;
        const Look look = LookOf(button);
        EXPECT_LT(look.contrast, 100) << button->objectName();
        EXPECT_LT(look.saturation, 40) << button->objectName();
    }
    EXPECT_GE(greyed, 10);  // every command nothing is bound to yet

    window.BindCommand(Command::Encrypt, [] {});
    const Look encrypt = LookOf(Child<QToolButton>(&window, "encryptButton"));
    EXPECT_GT(encrypt.contrast, 150);
    EXPECT_GT(encrypt.saturation, 100);
}

// The clock and lock panels keep their set widths.
TEST_F(MainWindowTest, StatusPanelsKeepTheirWidthsAndShowTheirTextsWhole) {
    window.show();
    const std::vector<std::pair<const char*, int>> widths = {
        {"clockPanel", 150}, {"capsLockPanel", 40}, {"numLockPanel", 40}};
    for (const auto& [name, width] : widths)
        EXPECT_EQ(Child<QLabel>(&window, name)->width(), width) << name;
    // The information panel gives way so the four fit in the window.
    auto* info = Child<QLabel>(&window, "informationPanel");
    EXPECT_GT(info->width(), 300);
    EXPECT_LE(info->width(), 430);
    auto* num = Child<QLabel>(&window, "numLockPanel");
    EXPECT_LE(num->mapTo(&window, QPoint(num->width(), 0)).x(), window.width());

    // The widest texts these panels show, each in its panel's font.
    auto* clock = Child<QLabel>(&window, "clockPanel");
    // Each text is measured in its panel's own font against the contents rectangle, which leaves
    // out the frame and margins. The clock is checked with a long sample date and with its current
    // text.
    const std::vector<std::pair<QLabel*, QString>> texts = {
        {clock, " 28 сентября 2026 г. 23:59:59 "},
        {clock, clock->text()},
        {Child<QLabel>(&window, "capsLockPanel"), "CAPS"},
        {num, "NUM"},
    };
    for (const auto& [panel, text] : texts)
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width())
            << text;
}

// Every visible button and combo box in the main window itself, not in other top-level windows,
// must have a non-empty accessible name. A set of named widgets, including the tabs and lock
// panels, must then have these exact names.
TEST_F(MainWindowTest, EveryControlHasANameAScreenReaderSays) {
    window.show();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisible() ||
            !(qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)))
            continue;
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(said, nullptr);
        EXPECT_FALSE(said->text(QAccessible::Name).isEmpty()) << widget->objectName();
    }
    const std::vector<std::pair<const char*, QString>> names = {
        {"encryptButton", "Шифрование"},
        {"activeHintsButton", "Включить систему активных подсказок"},
        {"exitButton", "Завершить работу с программой"},
        {"languageBox", "Выберите язык"},
        {"fileManagerTab", "Файловый менеджер"},
        {"editorTab", "Крипто-Редактор"},
        {"capsLockPanel", "Состояние регистра клавиатуры"},
        {"numLockPanel", "Состояние Num Lock"},
    };
    for (const auto& [name, said] : names) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(Child<QWidget>(&window, name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), said) << name;
    }
}

// What a screen reader hears of the status bar: the panels' texts. (Setting the name sends
// the change event; the offscreen platform has no accessibility bridge to watch it: the
// AT-SPI event was checked with a listener on the real program.)
TEST_F(MainWindowTest, TheClockAndTheInformationPanelSayWhatTheyShow) {
    window.show();
    auto* info = Child<QLabel>(&window, "informationPanel");
    auto* clock = Child<QLabel>(&window, "clockPanel");
    // queryAccessibleInterface is dereferenced directly here, so a widget without an interface
    // would crash the test instead of failing it.
    auto said = [](QWidget* w, QAccessible::Text what) {
        return QAccessible::queryAccessibleInterface(w)->text(what);
    };
    EXPECT_EQ(said(info, QAccessible::Description), "Информационная панель");
    EXPECT_EQ(said(clock, QAccessible::Description), "текущее время");
    // The clock's name is its shown text with the padding spaces trimmed, such as those around the
    // sample date above.
    EXPECT_EQ(said(clock, QAccessible::Name), clock->text().trimmed());
    EXPECT_FALSE(said(clock, QAccessible::Name).isEmpty());

    // The information panel's name follows the text set on it. Empty text falls back to the
    // panel's descriptive name, which is the same as its description.
    window.SetInformation("Каталог уничтожен");
    EXPECT_EQ(said(info, QAccessible::Name), "Каталог уничтожен");
    window.SetInformation("");
    EXPECT_EQ(said(info, QAccessible::Name), "Информационная панель");
}

// Shows, raises and activates the window, then waits until it is really active. A failed ASSERT
// here returns only from this helper, not from the calling test.
void Activate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Tab is pressed at most 20 times, starting from whatever has focus (or the window), until the
// language box has focus. One more Tab must land inside the pages tab widget, and Backtab must
// come back to the box.
TEST_F(MainWindowTest, TabReachesTheLanguageBoxAndThenThePagesBelowIt) {
    Activate(&window);
    auto* languages = Child<QComboBox>(&window, "languageBox");
    auto* pages = Child<QTabWidget>(&window, "pages");
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != languages; ++presses) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : &window, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), languages);
    QTest::keyClick(languages, Qt::Key_Tab);
    EXPECT_TRUE(pages->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), languages);
}

// --- Where the window stands ---------------------------------------------------------------

QPoint Centred(const QWidget& window) {
    // Centres the window on the primary screen's available area using integer halves. A width of
    // 648, for example, puts the left edge 324 pixels left of the centre.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.center() - QPoint(window.width() / 2, window.height() / 2);
}

// A stored "x,y" is used only when it parses as two numbers and the window lands within the
// available area. Anything else is centred: a position off to the left, one below the bottom, one
// half over the right edge, text, a single number, or no stored value at all.
TEST_F(MainWindowTest, StartsWhereTheUserLeftItWhenThatLiesOnAScreen) {
    window.SetPlacementStore(&store);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<QPoint> at;  // empty: centred
    };
    const Case cases[] = {
        {"on the screen", std::to_string(area.left() + 10) + "," + std::to_string(area.top() + 5),
         area.topLeft() + QPoint(10, 5)},
        {"off to the left", "-700,50", {}},
        {"below the screen", "10," + std::to_string(area.bottom()), {}},
        {"half over the right edge", std::to_string(area.right() - 100) + ",0", {}},
        {"not a position", "middle", {}},
        {"one number", "10", {}},
        {"never stored", {}, {}},
    };
    for (const Case& c : cases) {
        if (c.stored)
            store.WriteText(platform::settings::MainWindowPosition, *c.stored);
        else
            store.Remove(platform::settings::MainWindowPosition);
        // Moving to (1,1) first means a PlaceOnScreen that leaves the window alone cannot pass on
        // the previous case's position.
        window.move(1, 1);
        window.PlaceOnScreen();
        EXPECT_EQ(window.pos(), c.at.value_or(Centred(window))) << c.what;
    }
}

// The position is stored as "x,y" both on exit and when close sends the window away because of
// close-minimises.
TEST_F(MainWindowTest, KeepsItsPlaceOnExitAndOnTheWayToTheTray) {
    window.SetPlacementStore(&store);
    window.show();
    window.move(30, 20);
    Action("exitAction")->trigger();
    EXPECT_EQ(store.ReadText(platform::settings::MainWindowPosition), "30,20");

    window.show();
    window.move(40, 25);
    settings.SetCloseMinimises(true);
    window.close();
    EXPECT_EQ(store.ReadText(platform::settings::MainWindowPosition), "40,25");
}

// The tray is forced to be available. With no dialog open, minimising hides the window and shows
// the tray, and RestoreWindow(true) reverses both. With a modal dialog open, minimising keeps both
// windows visible and the tray hidden, and RestoreWindow un-minimises both.
TEST_F(MainWindowTest, AWindowWaitingForAnAnswerIsNeverHiddenWithTheMainWindow) {
    window.SetTrayAvailability([] { return true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Without a dialog, minimising goes to the tray.
    window.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!window.isVisible());
    EXPECT_TRUE(window.Tray().isVisible());
    window.RestoreWindow(true);
    ASSERT_TRUE(window.isVisible());
    ASSERT_FALSE(window.Tray().isVisible());

    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // The window manager minimises the dialog with its main window: both stay in reach.
    dialog.setWindowState(Qt::WindowMinimized);
    window.setWindowState(Qt::WindowMinimized);
    // A fixed wait is used because the expected outcome is that nothing gets hidden, so there is
    // no condition to poll for.
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(window.Tray().isVisible());
    // A tray click or a second start brings the dialog back, not only the blocked window.
    window.RestoreWindow(true);
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialog.isVisible());
    // The dialog is closed before it goes out of scope while still modal.
    dialog.reject();
}

// A store that refuses every write, as a read-only settings file does.
struct ReadOnlyStore : platform::MemorySettingsStore {
  protected:
    // Every write throws SettingsError, yet the exit test still expects finished to fire exactly
    // once.
    void WriteRaw(std::string_view, std::string_view) override {
        throw platform::SettingsError("read-only");
    }
};

TEST_F(MainWindowTest, AStoreThatCannotKeepThePlaceDoesNotHoldUpTheExit) {
    ReadOnlyStore readOnly;
    window.SetPlacementStore(&readOnly);
    QSignalSpy finished(&window, &MainWindow::finished);
    window.show();
    Action("exitAction")->trigger();
    EXPECT_EQ(finished.count(), 1);
}

// --- In each language ----------------------------------------------------------------------

struct MainWindowLanguageTest : MainWindowTest, ::testing::WithParamInterface<const char*> {
    // Translations are loaded from LanguagesDir. The constructor switches to the parameter's
    // language and delivers the posted LanguageChange events so widgets retranslate before the
    // test. The destructor switches back to Русский so later tests see Russian texts.
    platform::Translations translations{LanguagesDir()};
    MainWindowLanguageTest() {
        EXPECT_TRUE(translations.Switch(GetParam())) << "is lng/vorn-xp_en.qm built?";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    ~MainWindowLanguageTest() override {
        translations.Switch("Русский");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

// Presses the key a text's "&" marks, as a user does: Alt+key on the window, the bare key in
// an open menu.
void PressMnemonic(QWidget* target, const QString& text, Qt::KeyboardModifiers modifiers) {
    // QKeySequence::mnemonic finds the key marked by "&". That key code is also used as the
    // character, lower-cased for the event's text.
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    ASSERT_FALSE(mnemonic.isEmpty()) << "no mnemonic in " << text;
    const Qt::Key key = mnemonic[0].key();
    QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(key)).toLower(), modifiers);
}

// For each menu, every item that is not a separator is reached as a user would: Alt plus the
// title's mnemonic opens the menu, then the item's bare mnemonic triggers it once. Hints are on or
// off depending on how many times activeHintsAction has been toggled.
TEST_P(MainWindowLanguageTest, EveryMenuItemRunsFromTheKeyboard) {
    for (Command command : kFeatureCommands)
        window.BindCommand(command, [] {});
    int menus = 0, items = 0;
    for (QAction* title : window.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu)
            continue;
        ++menus;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            ++items;
            Activate(&window);
            QSignalSpy triggered(item, &QAction::triggered);
            if (item == Action("settingsAction"))
                test::OnNextModal();
            PressMnemonic(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                          title->text(), Qt::AltModifier);
            // Generous waits: a loaded machine may take a while to show a menu, and a style
            // that flashes the chosen item triggers it only after the flash.
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000))
                << title->text() << " did not open";
            // The wait's result is ignored; the count check that follows reports any missing
            // trigger.
            PressMnemonic(menu, item->text(), Qt::NoModifier);
            (void)QTest::qWaitFor([&triggered] { return triggered.count() > 0; }, 5000);
            EXPECT_EQ(triggered.count(), 1) << title->text() << " / " << item->text();
            // The menu is closed and any hint hidden so the next item starts from a closed state.
            menu->close();
            window.Hints().hide();
        }
    }
    // One of the eight titles has no menu. The 28 items are those of the seven menus in the first
    // test with separators left out: 3+4+2+2+8+6+3.
    EXPECT_EQ(menus, 7);
    EXPECT_EQ(items, 28);

    Activate(&window);
    QSignalSpy about(Action("aboutAction"), &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(about.count(), 1);
}

// A hint mirrored from a tooltip is retranslated when the language changes, but text set through
// SetInformation is kept as it is across a change.
TEST_P(MainWindowLanguageTest, MirroredHintFollowsTheNextLanguage) {
    window.show();
    auto* button = Child<QToolButton>(&window, "encryptButton");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    const QString before = window.Information();
    EXPECT_EQ(before, button->toolTip());

    const bool english = QString(GetParam()) == "English";
    // Switches to the other language: a Russian run goes to English, and an English run to
    // Russian.
    translations.Switch(english ? "Русский" : "English");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // sendPostedEvents delivers the LanguageChange events, and processEvents then lets any
    // follow-up updates run.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Information(), english ? "Шифрование" : "Encryption");
    // A report someone else wrote stays as they wrote it.
    window.SetInformation("42 files");
    translations.Switch(GetParam());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Information(), "42 files");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowLanguageTest,
                         ::testing::Values("Русский", "English"));

}  // namespace
}  // namespace vorn::shell
