// Shared ground of the tool window tests: a scratch folder and the context every window gets.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <filesystem>
#include <memory>

#include "gui/ContainerWindowFixture.h"
#include "support/TempDir.h"

namespace vorn::test {

// Each test gets a fresh scratch folder and a context built in SetUp for the windows it creates.
class ToolWindowTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-tools"};
    void SetUp() override {
        root = temp_.path();
        scratch = root / "scratch";
        fs::create_directories(scratch);
        // Written before api is made, since api is constructed from this store.
        store.WriteText(platform::settings::InstallDir, scratch.string());
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        // The context refers to store, ui, wait, *api and options; declared last, it is destroyed
        // before all of them.
        context = std::make_unique<platform::DialogContext>(
            platform::DialogContext{store, ui, wait, *api, options, nullptr});
        // Cleared so a test sees only what its own window copies.
        QApplication::clipboard()->clear();
    }

    static QString ClipboardText() { return QApplication::clipboard()->text(); }
    // Empty when the clipboard has no data, otherwise the bytes of the password manager hint
    // format, which are empty when that format is absent.
    static QByteArray ClipboardHint() {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? data->data("x-kde-passwordManagerHint") : QByteArray();
    }

    fs::path root, scratch;
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    platform::WaitWindow wait;
    std::unique_ptr<service::VornCryptoAPI> api;
    FakeOptions options;
    std::unique_ptr<platform::DialogContext> context;
};

}  // namespace vorn::test
