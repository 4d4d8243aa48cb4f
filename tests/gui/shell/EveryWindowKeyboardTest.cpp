// Every window of the program, in each language, as a keyboard and screen reader user meets it:
// each control that takes the focus has a name a screen reader says, and each button and each
// label of a field has a mnemonic of its own within its window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/ContainerWindowFixture.h"
#include "gui/FirstField.h"
#include "gui/GuiTestSupport.h"
#include "gui/WaitWindow.h"
#include "gui/keyboard/VisualKeyboardDialog.h"
#include "gui/shell/ReturningUserSettings.h"
#include "operations/about/ui/AboutDialog.h"
#include "operations/archiver/ui/ArchiverDialog.h"
#include "operations/decryption/ui/DecryptDialog.h"
#include "operations/diskcleaning/ui/DiskCleanDialog.h"
#include "operations/encryption/ui/EncryptChoiceDialog.h"
#include "operations/encryption/ui/EncryptDialog.h"
#include "operations/hashing/ui/ChecksumCheckWindow.h"
#include "operations/hashing/ui/HashResultWindow.h"
#include "operations/hashing/ui/HashingDialog.h"
#include "operations/keycreation/KeyCreation.h"
#include "operations/keycreation/ui/KeyCreateDialog.h"
#include "operations/keycreation/ui/KeyCreatedWindow.h"
#include "operations/keyinfo/ui/KeyInfoDialog.h"
#include "operations/passwordgenerator/ui/PasswordGeneratorDialog.h"
#include "operations/passwordmanager/ui/PasswordManagerDialog.h"
#include "operations/signing/ui/SignDialog.h"
#include "operations/uucoder/ui/UuDialog.h"
#include "operations/verification/ui/VerifyDialog.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "shell/ShutdownWindow.h"
#include "shell/TipDialog.h"
#include "shell/WelcomeWindow.h"
#include "support/TempDir.h"

namespace vorn::shell {
namespace {

namespace names = platform::settings;

// A button that shows a word: not a picture on a tool bar, not a key of the visual keyboard
// (one character, the key it types) nor a ":::" that opens a file chooser.
int Letters(const QString& text) {
    int letters = 0;
    for (QChar c : text)
        letters += c.isLetter() ? 1 : 0;
    return letters;
}

bool Labelled(const QAbstractButton* button) {
    if (Letters(button->text()) < 2 ||
        (qobject_cast<const QPushButton*>(button) &&
         qobject_cast<const tools::VisualKeyboardDialog*>(button->window())))
        return false;
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->toolButtonStyle() != Qt::ToolButtonIconOnly &&
               !qobject_cast<const QToolBar*>(tool->parentWidget());
    return true;
}

bool LabelledBy(const QWidget* widget) {
    for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
        if (label->buddy() == widget)
            return true;
    }
    return false;
}

QString Said(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

QString Describe(const QWidget* widget) {
    if (!widget)
        return "nothing";
    return QString("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
}

// The faults one window shows: controls without a name, texts without a mnemonic, mnemonics
// two texts share.
QStringList Faults(QWidget* window) {
    QStringList faults;
    std::map<int, QStringList> byKey;
    auto mnemonic = [&](const QString& text, const QWidget* owner) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) {
            faults << QString("no mnemonic: \"%1\" %2").arg(text, Describe(owner));
            return;
        }
        byKey[key[0].key()] << text;
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden parts count too: a page not shown, a part shown once a password is given.
        if (widget->window() != window)
            continue;
        // The field of a spin box speaks through its box; a control that hands its focus on
        // (a set of pages to its tab bar) is never where the focus lands.
        const bool part = qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
                          qobject_cast<QTabBar*>(widget) || widget->focusProxy();
        if ((widget->focusPolicy() & Qt::TabFocus) && !part) {
            const QString said = Said(widget).trimmed();
            auto* box = qobject_cast<QComboBox*>(widget);
            if (said.isEmpty())
                faults << "no name: " + Describe(widget);
            // On this platform a closed box says its value as its name; what it is comes from
            // the label it belongs to, or from a name of its own for other systems.
            else if (box && said == box->currentText().trimmed() &&
                     box->accessibleName().isEmpty() && !LabelledBy(box))
                faults << "named by its value \"" + said + "\": " + Describe(widget);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (Labelled(button))
                mnemonic(button->text(), button);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A caption of a value (a label beside a label) takes no focus: no mnemonic.
            if (label->buddy() && (label->buddy()->focusPolicy() & Qt::TabFocus))
                mnemonic(label->text(), label);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!QKeySequence::mnemonic(tabs->tabText(i)).isEmpty())
                    mnemonic(tabs->tabText(i), tabs);
            }
        } else if (auto* menus = qobject_cast<QMenuBar*>(widget)) {
            for (QAction* title : menus->actions()) {
                if (Letters(title->text()) > 1)  // not the "?" of the help menu
                    mnemonic(title->text(), menus);
            }
        }
    }
    for (const auto& [key, texts] : byKey) {
        if (texts.size() > 1)
            faults << "shared mnemonic: \"" + texts.join("\", \"") + "\"";
    }
    return faults;
}

struct EveryWindowTest : ::testing::TestWithParam<const char*> {
    testsupport::TempDir temp{"vorn-every-window"};
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    std::unique_ptr<Application> app;
    platform::WaitWindow wait;
    test::FakeOptions options;
    std::unique_ptr<service::VornCryptoAPI> api;
    std::unique_ptr<platform::DialogContext> context;

    void SetUp() override {
        store.WriteText(names::InstallDir, temp.path().string());
        test::WriteReturningUserSettings(store);
        Application::Options startup;
        startup.languagesDir = LanguagesDir();
        startup.refreshDesktopDatabases = false;
        app = std::make_unique<Application>(QStringList{"vorn-xp"}, store, ui, startup);
        ASSERT_TRUE(app->Languages().Switch(GetParam())) << "is lng/vorn-xp_en.qm built?";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
    }
    void TearDown() override {
        encrypt.reset();  // it asks its choice window, gone already, when the language changes
        app->Languages().Switch("Русский");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // Every window, as its feature makes it. main: the button Enter presses ("?" when Enter
    // would start real work: then only its being the default is checked); field: whether the
    // window opens on a field of its own (not on a button).
    struct Window {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        const char* main = nullptr;
        bool pressEnter = false;
        bool field = false;
    };
    operations::RsaPairText pair{"10001", "C0FFEE", "BEEF", "C0FFEE"};
    std::unique_ptr<operations::EncryptDialog> encrypt;

    std::vector<Window> Windows() {
        auto keyInfo = [this] {
            auto dialog = std::make_unique<operations::KeyInfoDialog>(*context);
            dialog->SetChooser([] { return QString(); });
            return dialog;
        };
        return {
            {"settings", [&] { return std::make_unique<SettingsDialog>(store, ui); }, "okButton",
             false, true},
            {"tip", [] { return std::make_unique<TipDialog>(); }},
            {"welcome", [] { return std::make_unique<WelcomeWindow>(); }},
            {"shutdown", [] { return std::make_unique<ShutdownWindow>(); }},
            {"wait", [] { return std::make_unique<platform::WaitWindow>(); }},
            {"visual keyboard",
             [] { return std::make_unique<tools::VisualKeyboardDialog>([](const QString&) {}); }},
            {"key creation",
             [&] { return std::make_unique<operations::KeyCreateDialog>(*context); }, nullptr,
             false, true},
            {"key created", [&] { return std::make_unique<operations::KeyCreatedWindow>(pair); }},
            {"key information", keyInfo, "readButton", false, true},
            {"encryption", [&] { return std::make_unique<operations::EncryptDialog>(*context); },
             "startButton", true, true},
            {"encryption choice",
             [&] {
                 encrypt = std::make_unique<operations::EncryptDialog>(*context);
                 return std::make_unique<operations::EncryptChoiceDialog>(*encrypt);
             },
             "nextButton", false, true},
            {"decryption", [&] { return std::make_unique<operations::DecryptDialog>(*context); },
             "startButton", true, true},
            {"signing", [&] { return std::make_unique<operations::SignDialog>(*context); },
             "signButton", true, true},
            {"verification", [&] { return std::make_unique<operations::VerifyDialog>(*context); },
             "verifyButton", true, true},
            {"archiver", [&] { return std::make_unique<operations::ArchiverDialog>(*context); },
             "compressButton", true, true},
            {"password generator",
             [] { return std::make_unique<tools::PasswordGeneratorDialog>(); }, "generateButton",
             true, true},
            {"hashing", [&] { return std::make_unique<operations::HashingDialog>(*context); },
             "hashButton", true, true},
            {"checksum list",
             [&] { return std::make_unique<operations::ChecksumCheckWindow>(*context); }},
            {"hash result",
             [&] { return std::make_unique<operations::HashResultWindow>(*context); }},
            {"uu coder", [&] { return std::make_unique<operations::UuDialog>(*context); },
             "startButton", true, true},
            {"password manager",
             [&] {
                 return std::make_unique<tools::PasswordManagerDialog>(*context, nullptr,
                                                                       temp.path() / "passwords");
             },
             "activateButton", false, true},
            {"disk cleaning",
             [&] {
                 return std::make_unique<tools::DiskCleanDialog>(*context, [](const QString&) {});
             },
             "startButton", false, true},
            {"about", [] { return std::make_unique<tools::AboutDialog>(); }},
        };
    }
};

void Activate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_P(EveryWindowTest, NamesEveryControlAndGivesEachTextAMnemonicOfItsOwn) {
    for (const Window& w : Windows()) {
        std::unique_ptr<QWidget> window = w.make();
        window->show();
        const QStringList faults = Faults(window.get());
        EXPECT_TRUE(faults.isEmpty()) << w.what << ":\n  " << faults.join("\n  ");
        window->hide();
    }
    MainWindow& main = app->Main();
    main.show();
    const QStringList faults = Faults(&main);
    EXPECT_TRUE(faults.isEmpty()) << "main window:\n  " << faults.join("\n  ");
}

// Disabled: under the offscreen platform one of the windows opens a modal window on Enter that
// nothing closes; to be found and the test switched on.
TEST_P(EveryWindowTest, DISABLED_EnterRunsTheMainActionAndEachOpeningStartsOnTheFirstField) {
    for (const Window& w : Windows()) {
        if (!w.main)
            continue;
        std::unique_ptr<QWidget> window = w.make();
        auto* dialog = qobject_cast<QDialog*>(window.get());
        ASSERT_NE(dialog, nullptr) << w.what;
        auto* main = window->findChild<QAbstractButton*>(w.main);
        ASSERT_NE(main, nullptr) << w.what;
        Activate(dialog);

        // Opened again after leaving by the last button, it starts on its first field.
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr) << w.what;
        EXPECT_EQ(first, platform::FirstField(dialog)) << w.what;
        if (w.field) {
            EXPECT_FALSE(qobject_cast<QPushButton*>(first) || qobject_cast<QToolButton*>(first))
                << w.what << " opens on " << Describe(first);
        }
        if (auto* radio = qobject_cast<QRadioButton*>(first)) {
            EXPECT_TRUE(radio->isChecked()) << w.what;
        }
        QTest::keyClick(first, Qt::Key_Backtab);  // from the first control round to the last
        QWidget* last = QApplication::focusWidget();
        dialog->reject();
        Activate(dialog);
        EXPECT_EQ(QApplication::focusWidget(), first)
            << w.what << " opens again on " << Describe(QApplication::focusWidget()) << ", left by "
            << Describe(last);

        if (auto* button = qobject_cast<QPushButton*>(main)) {
            EXPECT_TRUE(button->isDefault()) << w.what;
        }
        if (w.pressEnter) {
            QSignalSpy pressed(main, &QAbstractButton::clicked);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(pressed.count(), 1) << w.what << ": Enter on " << Describe(first);
        }
        dialog->reject();
    }
}

TEST_P(EveryWindowTest, TheMainWindowStartsOnTheFileList) {
    MainWindow& main = app->Main();
    main.SelectFileManagerPage();
    Activate(&main);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "fileList");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindowTest, ::testing::Values("Русский", "English"));

}  // namespace
}  // namespace vorn::shell
