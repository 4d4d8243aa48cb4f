// Runs one long piece of work off the UI thread while the wait window shows its progress.
#include "gui/BackgroundTask.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

#include "gui/UiStallWatch.h"
#include "gui/WaitWindow.h"

namespace vorn::platform {

namespace {
std::atomic<bool> running{false};
// The progress of the task behind the wait window, while one runs (UI thread only).
TaskProgress* current = nullptr;

// Runs work on a worker thread and spins loop until it has finished; the work's exception
// is handed back.
std::exception_ptr RunInWorker(QEventLoop& loop, const std::function<void()>& work,
                               QEventLoop::ProcessEventsFlags flags) {
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued, so it lands inside loop.exec() even when the work was instant.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(flags);
    worker.join();
    return error;
}
}  // namespace

bool BackgroundTask::IsRunning() {
    return running.load();
}

void BackgroundTask::CancelRunning() {
    if (current)
        current->RequestCancel();
}

void BackgroundTask::RunWithoutWindow(const std::function<void()>& work) {
    if (running.exchange(true))
        throw std::logic_error("Another long operation is running");
    struct Release {
        ~Release() { running = false; }
    } release;
    QEventLoop loop;
    if (auto error = RunInWorker(loop, work, QEventLoop::ExcludeUserInputEvents))
        std::rethrow_exception(error);
}

void BackgroundTask::RunErased(WaitWindow& wait, const std::function<void(TaskProgress&)>& work,
                               bool cancellable) {
    if (running.exchange(true))
        throw std::logic_error("Another long operation is running");
    TaskProgress progress;
    struct Release {
        WaitWindow& wait;
        ~Release() {
            wait.HideWait();
            wait.setWindowModality(Qt::NonModal);
            current = nullptr;
            running = false;
        }
    } release{wait};
    current = &progress;
    wait.setWindowModality(Qt::ApplicationModal);
    wait.SetCancellable(cancellable);
    wait.ShowWait();

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &wait,
                     [&wait, &progress] { wait.Show(progress.Read()); });
    QObject::connect(&wait, &WaitWindow::cancelClicked, &loop,
                     [&progress] { progress.RequestCancel(); });
    poll.start();
    const UiStallWatch stalls;
    auto error = RunInWorker(
        loop, [&] { work(progress); }, QEventLoop::AllEvents);
    poll.stop();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace vorn::platform
