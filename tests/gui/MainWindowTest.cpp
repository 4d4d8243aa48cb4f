// The main window's frame: menus in order, disabled commands, active hints, documents, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {
namespace {

using test::Child;

// Fixture for the main window with an in-memory settings store, a recording user interface and a
// settings dialog owned by the window. Members are built in declaration order, so store, ui and
// window must come before settings, whose constructor takes all three.
struct MainWindowTest : ::testing::Test {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    MainWindow window;
    SettingsDialog settings{store, ui, &window};
    // Every URL the window asks to open, in call order, so document and mail commands can be
    // checked without a desktop handler.
    QList<QUrl> opened;
    int shutdowns = 0;

    // Wires the hooks the window calls out through: the settings dialog, the URL opener and a
    // shutdown that counts itself and returns true, so exits go ahead unless a test replaces it. A
    // 60000 ms hold lets PopupShown report what a command did, since no timer can hide the hint
    // during a test.
    MainWindowTest() {
        window.SetSettingsDialog(&settings);
        window.SetUrlOpener([this](const QUrl& url) { opened << url; });
        window.SetShutdown([this] {
            ++shutdowns;
            return true;
        });
        window.Hints().SetHoldMilliseconds(60000);
    }
    // Finds an action by object name through Child, which records a test failure when no QAction
    // of that name exists.
    QAction* Action(const char* name) { return Child<QAction>(&window, name); }
    bool PopupShown() { return window.Hints().isVisible(); }
};

// Flattens a menu into strings: a separator becomes "-" and a shortcut is added in brackets, so an
// exit item with Ctrl+X reads "Выход [Ctrl+X]".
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

// Menu bar titles are compared as a whole list, then each menu is found by object name. The eighth
// title "?" has no row in the table, so its items go unchecked.
TEST_F(MainWindowTest, MenusHoldEveryItemInOrderWithShortcuts) {
    const std::vector<std::pair<const char*, QStringList>> expected = {
        {"File1", {"&Уничтожить файл... [Ctrl+S]", "&Хэш...", "-", "Выход [Ctrl+X]"}},
        {"Keys1", {"&Создать ключ", "Свойства ключа", "-", "Импорт", "Экспорт"}},
        {"Crypto1", {"&Шифрование", "&Расшифровка"}},
        {"Signature1", {"&Подписать", "&Проверить"}},
        {"Service1",
         {"&Архиватор", "Генератор паролей", "Модуль хэширования", "UUE-Декодер",
          "Менеджер паролей", "Система очистки диска", "-", "&Параметры...", "-",
          "Активные подсказки"}},
        {"Information1",
         {"Закон", "Руководство пользователя", "Лицензия", "Что нового", "-",
          "\"A One-Time Password System\"", "Расшифровка кодов ошибок"}},
        {"Update1", {"Через www", "По E-mail", "-", "Сообщить об ошибке"}},
    };
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Файл", "&Ключи", "&Крипто", "&Цифровая подпись", "&Сервис",
                                   "&Информация", "Обновление", "?"}));
    for (const auto& [name, items] : expected) {
        EXPECT_EQ(MenuTexts(Child<QMenu>(&window, name)), items) << name;
    }
    EXPECT_EQ(Action("N47")->shortcut(), QKeySequence(Qt::Key_F1));
}

// Only actions shown as a QToolButton with a tooltip count as hints, with separators as "|". That
// leaves out the language combo box added to the bar, which is checked by name instead.
TEST_F(MainWindowTest, ToolBarHintsInOrderAndTrayMenuInOrder) {
    auto* bar = Child<QToolBar>(&window, "ToolBar1");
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
    auto* languages = Child<QComboBox>(&window, "cbLanguages");
    EXPECT_EQ(languages->placeholderText(), "Select language");
    EXPECT_EQ(languages->toolTip(), "Выберите язык");
    EXPECT_EQ(MenuTexts(window.Tray().contextMenu()),
              QStringList({"Шифровать", "Подписать", "Менеджер паролей", "Параметры...", "-",
                           "Восстановить", "О программе...", "Выход"}));
    EXPECT_EQ(window.Tray().toolTip(), "VORN XP");
}

// Equal minimum and maximum sizes make the window fixed. The 399 is the height left after the menu
// bar's size hint.
TEST_F(MainWindowTest, ClientAreaIsFixedAt648By399) {
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.width(), 648);
    EXPECT_EQ(window.height() - window.menuBar()->sizeHint().height(), 399);
}

// One bound command enables every action that shares it. Binding "N7" turns on the menu item,
// toolbar action and tray item, and triggering two of them gives runs == 2. "Shred1" stays
// disabled because it was never bound.
TEST_F(MainWindowTest, CommandsWithoutTheirWorkStayDisabledUntilBound) {
    for (const char* name : {"Shred1", "N7", "actToolButton5", "TrayEncrypt1", "N5"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    int runs = 0;
    window.BindCommand("N7", [&] { ++runs; });
    for (const char* name : {"N7", "actToolButton5", "TrayEncrypt1"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    Action("TrayEncrypt1")->trigger();
    Action("actToolButton5")->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Action("Shred1")->isEnabled());
}

// Every listed command is bound so it is enabled. Then each enabled plain action is triggered,
// skipping submenus, exits, the hints switch N25 and N47. Options entries open a modal dialog, so
// OnNextModal closes it and trigger can return.
TEST_F(MainWindowTest, WithActiveHintsOffOnlyAboutAndSwitchingOnShowThePopup) {
    for (const char* name :
         {"Shred1", "N9", "N5", "N6", "Importkey1", "Exportkey1", "N7", "N8", "N12", "N13",
          "Compress1", "Passwordgenerator1", "N29", "ASCII1", "N39", "Diskcleaning1", "About"})
        window.BindCommand(name, [] {});
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || !action->isEnabled() || action->menu() || name.contains("Exit") ||
            name == "N25" || name == "N47")
            continue;
        if (name.contains("Options") || name == "actToolButton10")
            test::OnNextModal();
        action->trigger();
        EXPECT_FALSE(PopupShown()) << qPrintable(name);
    }
    EXPECT_FALSE(Action("N25")->isChecked());

    // With hints off, N47 still shows the about text in the popup, and turning N25 on both checks
    // its toolbar twin ToolButton21 and shows a popup.
    Action("N47")->trigger();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(window.Hints().ShownTitle(), "О программе");
    EXPECT_EQ(window.Hints().Text(), "Ждем Ваших отзывов и предложений!");
    EXPECT_EQ(window.Hints().Title(), "Активные подсказки");
    window.Hints().hide();

    Action("N25")->trigger();
    EXPECT_TRUE(Action("N25")->isChecked());
    EXPECT_TRUE(Child<QToolButton>(&window, "ToolButton21")->isChecked());
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(window.Hints().Text(), "Включена система активных подсказок.");
}

// Once hints are on, each command shows its own text. The menu item and toolbar button for the
// password generator have different wordings, so both are listed.
TEST_F(MainWindowTest, ActiveHintsShowEachCommandsTextAndSwitchOffSilently) {
    window.BindCommand("N5", [] {});
    window.BindCommand("Passwordgenerator1", [] {});
    Action("N25")->trigger();
    window.Hints().hide();

    const std::vector<std::pair<const char*, QString>> cases = {
        {"N5", "Внимательно отнеситесь к выбору пароля при создании ключа"},
        {"Passwordgenerator1", "Генератор паролей поможет выбрать вам наилучший вариант пароля."},
        {"actToolButton3", "Генератор паролей поможет вам выбрать наилучший вариант пароля."},
        {"Changes1", "Информация о изменениях и дополнениях в новой версии."},
        {"actToolButton11", "Руководство пользователя."},
    };
    for (const auto& [name, text] : cases) {
        Action(name)->trigger();
        EXPECT_TRUE(PopupShown()) << name;
        EXPECT_EQ(window.Hints().Text(), text) << name;
        window.Hints().hide();
    }
    // Options1 opens a modal dialog; its hint text is read after OnNextModal has closed that
    // dialog.
    test::OnNextModal();
    Action("Options1")->trigger();
    EXPECT_EQ(window.Hints().Text(),
              "Правильно настроенная система обеспечит наилучшеей быстродействие и безопасность.");
    window.Hints().hide();

    // Turning hints off unchecks both controls and shows no popup.
    Action("N25")->trigger();
    EXPECT_FALSE(Action("N25")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(&window, "ToolButton21")->isChecked());
    EXPECT_FALSE(PopupShown());
}

// The nine actions are triggered in this order, so opened[i] lines up with them. The first four
// are local documents, then an RFC page, a local error-code file, an update web page and two
// mailto links that differ only by subject.
TEST_F(MainWindowTest, DocumentsUpdatePageAndMailGoToTheDesktop) {
    for (const char* name :
         {"N14", "N15", "License1", "Changes1", "N21", "N38", "Frominternet1", "Email1", "N23"})
        Action(name)->trigger();
    ASSERT_EQ(opened.size(), 9);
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

// A ToolTip help event is sent straight to the toolbar button instead of moving the pointer. The
// window is shown first so that mapToGlobal gives a real screen position.
TEST_F(MainWindowTest, ShownHintsAreMirroredIntoTheInformationPanel) {
    window.show();
    auto* button = Child<QToolButton>(&window, "ToolButton5");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(window.Information(), "Шифрование");
}

// With close-minimises set, close() is refused and the window minimises without a shutdown or
// finished signal. Exit1 still runs the shutdown once and emits finished. The test expects the
// setting to read false afterwards.
TEST_F(MainWindowTest, CloseButtonMinimisesWhenAskedButExitAlwaysEnds) {
    QSignalSpy finished(&window, &MainWindow::finished);
    window.show();
    settings.SetCloseMinimises(true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(shutdowns, 0);
    EXPECT_EQ(finished.count(), 0);

    Action("Exit1")->trigger();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(settings.CloseMinimises());
}

// Tray exit ignores close-minimises. When the shutdown hook returns false, finished is not emitted
// and the window stays visible. Once the hook returns true, a second tray exit finishes.
TEST_F(MainWindowTest, TrayExitEndsAndAFailedShutdownKeepsTheProgramOpen) {
    QSignalSpy finished(&window, &MainWindow::finished);
    window.SetShutdown([] { return false; });
    window.show();
    settings.SetCloseMinimises(true);
    Action("TrayExit1")->trigger();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(window.isVisible());
    window.SetShutdown([] { return true; });
    Action("TrayExit1")->trigger();
    EXPECT_EQ(finished.count(), 1);
}

}  // namespace
}  // namespace vorn::shell
