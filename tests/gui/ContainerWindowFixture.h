// Shared ground of the encryption and decryption window tests: a scratch folder, a personal key
// (and a second one with the same password), the context every window is given, a fake host.
#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FakeCommandHost.h"
#include "GuiTestSupport.h"
#include "gui/DialogContext.h"
#include "gui/SettingsView.h"
#include "gui/WaitWindow.h"
#include "platform/QtFileNames.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/KeySandbox.h"
#include "support/TestFiles.h"

namespace vorn::test {

namespace fs = std::filesystem;

using testsupport::ReadWholeFile;
inline constexpr auto& WriteBytes = testsupport::WriteWholeFile;

using testsupport::NoiseBytes;

using testsupport::Snapshot;

// The live options: only the default key and the hash kind matter to these windows.
class FakeOptions : public platform::SettingsView {
  public:
    QString defaultKey;
    std::optional<int> hashNumber = 5;
    bool CloseMinimises() const override { return false; }
    std::optional<int> HashNumber() const override { return hashNumber; }
    QString DefaultKey() const override { return defaultKey; }
    QString AlarmDir() const override { return {}; }
    QString AlarmText() const override { return {}; }
    int Acs() const override { return 1; }
    bool DefragmentMemory() const override { return false; }
    bool Tip() const override { return false; }
    bool Vector() const override { return false; }
    bool RegisterEnc() const override { return false; }
    bool RegisterPky() const override { return false; }
    bool RegisterSig() const override { return false; }
    bool RegisterUue() const override { return false; }
};

// A window's context with nothing prepared: for the tests of how a feature installs itself.
struct BareWindowContext {
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    platform::WaitWindow wait;
    service::VornCryptoAPI api{store, ui};
    FakeOptions options;
    platform::DialogContext context{store, ui, wait, api, options, nullptr};
};

class ContainerWindowTest : public ::testing::Test, protected testsupport::KeySandbox {
  protected:
    void SetUp() override {
        MakeSandbox("vorn-windows");
        options.defaultKey = QString::fromStdString(key.string());
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
    }
    void TearDown() override {
        context.reset();
        RemoveSandbox();
    }

    // A path as a field holds it: any bytes, not only UTF-8.
    static QString Q(const fs::path& p) { return platform::FromPath(p); }

    // Clicks the wait window's "Прервать" as soon as it shows.
    void CancelWhenWaitShows() {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            auto* cancel = wait.findChild<QPushButton*>("cancelButton");
            if (!wait.isVisible() || !cancel || !cancel->isVisible())
                return;
            cancel->click();
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    }

    // Names of leftovers a failed or stopped run must not leave: temporary and part files.
    static std::vector<std::string> HalfFiles(const fs::path& dir) {
        std::vector<std::string> out;
        if (!fs::exists(dir))
            return out;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n.find("vorn-part") != std::string::npos || n.find(".tmp") != std::string::npos ||
                (n.size() > 1 && n[0] == '.'))
                out.push_back(e.path().string());
        }
        return out;
    }

    platform::WaitWindow wait;
    FakeOptions options;
    std::unique_ptr<platform::DialogContext> context;
};

// Every control a user can reach with Tab has a name a screen reader speaks.
inline void ExpectAccessibleNames(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << w->objectName();
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->objectName().toStdString() << " has no accessible name";
    }
}

// The Tab order from the first control on, by object name.
inline QStringList TabOrder(QWidget* first, int count) {
    QStringList names;
    QWidget* w = first;
    for (int i = 0; i < count && w; ++i) {
        names << w->objectName();
        do {
            w = w->nextInFocusChain();
        } while (w && w != first && !(w->focusPolicy() & Qt::TabFocus));
    }
    return names;
}

}  // namespace vorn::test
