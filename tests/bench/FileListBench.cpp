// How the file manager page fills with a large folder: when the first names show, when the
// list is complete, and the longest time the UI thread was kept from its event loop.
//
//   vorn-filelist-bench [files]   (default 100000; QT_QPA_PLATFORM=offscreen without a display)
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "gui/WaitWindow.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "shell/SettingsDialog.h"
#include "shell/filemanager/FileManagerPage.h"

namespace {

// The UI thread's own processor time: on a busy machine the wall clock also counts the
// time other programs held the processor.
qint64 ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class BenchHost : public vorn::platform::CommandHost {
  public:
    void BindCommand(vorn::platform::Command, std::function<void()>) override {}
    void BindPathCommand(vorn::platform::Command, std::function<void(const QString&)>) override {}
    bool RunPathCommand(vorn::platform::Command, const QString&) override { return false; }
    QWidget* HostWindow() override { return nullptr; }
    void Refresh() override {}
    void SetInformation(const QString&) override {}
    void Hint(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const long files = argc > 1 ? std::atol(argv[1]) : 100000;
    char tmpl[] = "/tmp/vorn-filelist-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const fs::path folder = tmpl;
    for (long i = 0; i < files; ++i)
        std::ofstream(folder / ("document-" + std::to_string(i) + ".txt")) << i;

    QApplication app(argc, argv);
    vorn::platform::MemorySettingsStore store;
    vorn::platform::RecordingUserInterface ui;
    vorn::service::VornCryptoAPI api(store, ui);
    vorn::shell::SettingsDialog settings(store, ui);
    vorn::platform::WaitWindow wait;
    vorn::platform::DialogContext context{store, ui, wait, api, settings, nullptr};
    BenchHost host;
    vorn::shell::FileManagerPage page(context, host);
    page.resize(640, 330);
    page.show();
    auto* list = page.findChild<QListView*>("flb");
    // Let the page's own start (the home folder) settle first.
    while (page.IsListing())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);

    QElapsedTimer clock, tick;
    qint64 firstRows = -1, longestStall = 0, longestCpu = 0, lastCpu = ThreadCpuMs();
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, tick.restart());
        const qint64 cpu = ThreadCpuMs();
        longestCpu = std::max(longestCpu, cpu - lastCpu);
        lastCpu = cpu;
        if (firstRows < 0 && list->model()->rowCount() > 0)
            firstRows = clock.elapsed();
    });
    QObject::connect(&page, &vorn::shell::FileManagerPage::listingFinished, &app,
                     &QApplication::quit);
    clock.start();
    tick.start();
    lastCpu = ThreadCpuMs();
    beat.start();
    page.SetFolder(QString::fromStdString(folder.string()));
    app.exec();
    const qint64 complete = clock.elapsed();
    std::printf(
        "files: %ld\nfirst names shown after: %lld ms\nlist complete after: %lld ms\n"
        "longest UI-thread stall while filling: %lld ms wall clock\n"
        "most UI-thread processor time between two turns of the event loop: %lld ms\n"
        "rows: %d\n",
        files, static_cast<long long>(firstRows), static_cast<long long>(complete),
        static_cast<long long>(longestStall), static_cast<long long>(longestCpu),
        list->model()->rowCount());
    fs::remove_all(folder);
    return 0;
}
