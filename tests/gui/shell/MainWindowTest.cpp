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

using test::Child;

struct MainWindowTest : ::testing::Test {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    MainWindow window;
    SettingsDialog settings{store, ui, &window};
    QList<QUrl> opened;
    int shutdowns = 0;

    MainWindowTest() {
        window.SetSettingsDialog(&settings);
        window.SetUrlOpener([this](const QUrl& url) { opened << url; });
        window.SetShutdown([this] {
            ++shutdowns;
            return true;
        });
        window.Hints().SetHoldMilliseconds(60000);
    }
    QAction* Action(const char* name) { return Child<QAction>(&window, name); }
    bool PopupShown() { return window.Hints().isVisible(); }
};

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

TEST_F(MainWindowTest, MenusHoldEveryItemInOrderWithShortcuts) {
    const std::vector<std::pair<const char*, QStringList>> expected = {
        {"File1", {"&Уничтожить файл... [Ctrl+S]", "&Хэш...", "-", "&Выход [Ctrl+X]"}},
        {"Keys1", {"&Создать ключ", "С&войства ключа", "-", "&Импорт", "&Экспорт"}},
        {"Crypto1", {"&Шифрование", "&Расшифровка"}},
        {"Signature1", {"&Подписать", "П&роверить"}},
        {"Service1",
         {"&Архиватор", "&Генератор паролей", "Модуль &хэширования", "UUE-&Декодер",
          "&Менеджер паролей", "&Система очистки диска", "-", "&Параметры...", "-",
          "Акти&вные подсказки"}},
        {"Information1",
         {"&Закон", "&Руководство пользователя", "&Лицензия", "&Что нового", "-",
          "\"&A One-Time Password System\"", "Расшифровка &кодов ошибок"}},
        {"Update1", {"&Через www", "&По E-mail", "-", "&Сообщить об ошибке"}},
    };
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Файл", "&Ключи", "К&рипто", "&Цифровая подпись", "&Сервис",
                                   "&Информация", "&Обновление", "?"}));
    for (const auto& [name, items] : expected) {
        EXPECT_EQ(MenuTexts(Child<QMenu>(&window, name)), items) << name;
    }
    EXPECT_EQ(Action("N47")->shortcut(), QKeySequence(Qt::Key_F1));
}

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

TEST_F(MainWindowTest, ClientAreaIsFixedAt648By399) {
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.width(), 648);
    EXPECT_EQ(window.height() - window.menuBar()->sizeHint().height(), 399);
}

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
    test::OnNextModal();
    Action("Options1")->trigger();
    EXPECT_EQ(window.Hints().Text(),
              "Правильно настроенная система обеспечит наилучшеей быстродействие и безопасность.");
    window.Hints().hide();

    Action("N25")->trigger();
    EXPECT_FALSE(Action("N25")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(&window, "ToolButton21")->isChecked());
    EXPECT_FALSE(PopupShown());
}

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

TEST_F(MainWindowTest, ShownHintsAreMirroredIntoTheInformationPanel) {
    window.show();
    auto* button = Child<QToolButton>(&window, "ToolButton5");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(window.Information(), "Шифрование");
}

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

TEST_F(MainWindowTest, FixedWindowOffersMinimiseButNotMaximise) {
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

// What the style is told to draw for a menu item.
struct MenuItemLook : QMenu {
    static QStyleOptionMenuItem Of(QMenu* menu, QAction* item) {
        QStyleOptionMenuItem option;
        const auto init = &MenuItemLook::initStyleOption;
        (menu->*init)(&option, item);
        return option;
    }
};

TEST_F(MainWindowTest, ActiveHintsItemShowsACheckMarkNotItsPicture) {
    Action("N25")->trigger();
    const QStyleOptionMenuItem look =
        MenuItemLook::Of(Child<QMenu>(&window, "Service1"), Action("N25"));
    EXPECT_NE(look.checkType, QStyleOptionMenuItem::NotCheckable);
    EXPECT_TRUE(look.checked);
    EXPECT_TRUE(look.icon.isNull());
    // The tool button keeps its picture.
    EXPECT_FALSE(Child<QToolButton>(&window, "ToolButton21")->icon().isNull());
}

// Lightness spread and strongest colour of what a widget paints.
struct Look {
    int contrast = 0;
    int saturation = 0;
};
Look LookOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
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

TEST_F(MainWindowTest, GreyedToolButtonsLookGreyed) {
    window.show();
    int greyed = 0;
    for (QToolButton* button : Child<QToolBar>(&window, "ToolBar1")->findChildren<QToolButton*>()) {
        if (button->isEnabled() || !button->isVisible())
            continue;
        ++greyed;
        const Look look = LookOf(button);
        EXPECT_LT(look.contrast, 100) << button->objectName();
        EXPECT_LT(look.saturation, 40) << button->objectName();
    }
    EXPECT_GE(greyed, 10);  // every command nothing is bound to yet

    window.BindCommand("N7", [] {});
    const Look encrypt = LookOf(Child<QToolButton>(&window, "ToolButton5"));
    EXPECT_GT(encrypt.contrast, 150);
    EXPECT_GT(encrypt.saturation, 100);
}

TEST_F(MainWindowTest, StatusPanelsKeepTheirWidthsAndShowTheirTextsWhole) {
    window.show();
    const std::vector<std::pair<const char*, int>> widths = {
        {"StatusPanelClock", 150}, {"StatusPanelCaps", 40}, {"StatusPanelNum", 40}};
    for (const auto& [name, width] : widths)
        EXPECT_EQ(Child<QLabel>(&window, name)->width(), width) << name;
    // The information panel gives way so the four fit in the window.
    auto* info = Child<QLabel>(&window, "StatusPanelInfo");
    EXPECT_GT(info->width(), 300);
    EXPECT_LE(info->width(), 430);
    auto* num = Child<QLabel>(&window, "StatusPanelNum");
    EXPECT_LE(num->mapTo(&window, QPoint(num->width(), 0)).x(), window.width());

    // The widest texts these panels show, each in its panel's font.
    auto* clock = Child<QLabel>(&window, "StatusPanelClock");
    const std::vector<std::pair<QLabel*, QString>> texts = {
        {clock, " 28 сентября 2026 г. 23:59:59 "},
        {clock, clock->text()},
        {Child<QLabel>(&window, "StatusPanelCaps"), "CAPS"},
        {num, "NUM"},
    };
    for (const auto& [panel, text] : texts)
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width())
            << text;
}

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
        {"ToolButton5", "Шифрование"},
        {"ToolButton21", "Включить систему активных подсказок"},
        {"ToolButton13", "Завершить работу с программой"},
        {"cbLanguages", "Выберите язык"},
        {"TabSheet1", "Файловый менеджер"},
        {"TabSheet2", "Крипто-Редактор"},
        {"StatusPanelClock", "текущее время"},
        {"StatusPanelInfo", "Информационная панель"},
        {"StatusPanelCaps", "Состояние регистра клавиатуры"},
        {"StatusPanelNum", "Состояние Num Lock"},
    };
    for (const auto& [name, said] : names) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(Child<QWidget>(&window, name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), said) << name;
    }
}

void Activate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(MainWindowTest, TabReachesTheLanguageBoxAndThenThePagesBelowIt) {
    Activate(&window);
    auto* languages = Child<QComboBox>(&window, "cbLanguages");
    auto* pages = Child<QTabWidget>(&window, "PageControl1");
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
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.center() - QPoint(window.width() / 2, window.height() / 2);
}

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
        window.move(1, 1);
        window.PlaceOnScreen();
        EXPECT_EQ(window.pos(), c.at.value_or(Centred(window))) << c.what;
    }
}

TEST_F(MainWindowTest, KeepsItsPlaceOnExitAndOnTheWayToTheTray) {
    window.SetPlacementStore(&store);
    window.show();
    window.move(30, 20);
    Action("Exit1")->trigger();
    EXPECT_EQ(store.ReadText(platform::settings::MainWindowPosition), "30,20");

    window.show();
    window.move(40, 25);
    settings.SetCloseMinimises(true);
    window.close();
    EXPECT_EQ(store.ReadText(platform::settings::MainWindowPosition), "40,25");
}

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
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(window.Tray().isVisible());
    // A tray click or a second start brings the dialog back, not only the blocked window.
    window.RestoreWindow(true);
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

// A store that refuses every write, as a read-only settings file does.
struct ReadOnlyStore : platform::MemorySettingsStore {
  protected:
    void WriteRaw(std::string_view, std::string_view) override {
        throw platform::SettingsError("read-only");
    }
};

TEST_F(MainWindowTest, AStoreThatCannotKeepThePlaceDoesNotHoldUpTheExit) {
    ReadOnlyStore readOnly;
    window.SetPlacementStore(&readOnly);
    QSignalSpy finished(&window, &MainWindow::finished);
    window.show();
    Action("Exit1")->trigger();
    EXPECT_EQ(finished.count(), 1);
}

// --- In each language ----------------------------------------------------------------------

struct MainWindowLanguageTest : MainWindowTest, ::testing::WithParamInterface<const char*> {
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
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    ASSERT_FALSE(mnemonic.isEmpty()) << "no mnemonic in " << text;
    const Qt::Key key = mnemonic[0].key();
    QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(key)).toLower(), modifiers);
}

TEST_P(MainWindowLanguageTest, EveryMenuItemRunsFromTheKeyboard) {
    for (const char* name :
         {"Shred1", "N9", "N5", "N6", "Importkey1", "Exportkey1", "N7", "N8", "N12", "N13",
          "Compress1", "Passwordgenerator1", "N29", "ASCII1", "N39", "Diskcleaning1"})
        window.BindCommand(name, [] {});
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
            if (item == Action("Options1"))
                test::OnNextModal();
            PressMnemonic(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                          title->text(), Qt::AltModifier);
            // Generous waits: a loaded machine may take a while to show a menu, and a style
            // that flashes the chosen item triggers it only after the flash.
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000))
                << title->text() << " did not open";
            PressMnemonic(menu, item->text(), Qt::NoModifier);
            (void)QTest::qWaitFor([&triggered] { return triggered.count() > 0; }, 5000);
            EXPECT_EQ(triggered.count(), 1) << title->text() << " / " << item->text();
            menu->close();
            window.Hints().hide();
        }
    }
    EXPECT_EQ(menus, 7);
    EXPECT_EQ(items, 28);

    Activate(&window);
    QSignalSpy about(Action("N47"), &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(about.count(), 1);
}

TEST_P(MainWindowLanguageTest, MirroredHintFollowsTheNextLanguage) {
    window.show();
    auto* button = Child<QToolButton>(&window, "ToolButton5");
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    const QString before = window.Information();
    EXPECT_EQ(before, button->toolTip());

    const bool english = QString(GetParam()) == "English";
    translations.Switch(english ? "Русский" : "English");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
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
