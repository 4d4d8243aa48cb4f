// Runs one long piece of work off the UI thread while the wait window shows its progress.
#include "shell/BackgroundTask.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#include "shell/WaitWindow.h"

namespace vorn {
namespace shell {

namespace {
// Set by whichever Run call gets in first and cleared by that call's Release guard. exchange(true)
// tests and claims in one step, so two callers can never both see false.
std::atomic<bool> running{false};

// One instance is shared through a shared_ptr by the progress callback, the poll slot and the
// cancel slot. done, total, reported and cancel are atomics because the worker writes them while
// the UI thread reads them, or the other way round. error is read only after join().
struct Shared {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> reported{false};
    std::atomic<bool> cancel{false};
    std::exception_ptr error;
};
}  // namespace

bool BackgroundTask::IsRunning() {
    return running.load();
}

void BackgroundTask::RunWithoutWindow(const std::function<void()>& work) {
    if (running.exchange(true))
        throw std::logic_error("Another long operation is running");
    // The destructor clears the flag on every way out, including the rethrow at the end.
    struct Release {
        ~Release() { running = false; }
    } release;
    std::exception_ptr error;
    QEventLoop loop;
    // The lambda captures error, work and loop by reference. They stay alive because join() below
    // runs before this function returns.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // Painting and timers keep running while keyboard and mouse input is held back. No modal
    // window blocks the program here, so this is what keeps the user out.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The quit was posted by the worker, so this waits at most for the worker's own return. After
    // the join, error can be read without a race.
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

void BackgroundTask::RunErased(WaitWindow& wait, const std::function<void(const ProgressFn&)>& work,
                               bool cancellable) {
    if (running.exchange(true))
        throw std::logic_error("Another long operation is running");
    // This guard is declared first, so it is destroyed last, after the timer and the loop. That
    // order hides the wait window and makes it non-modal before an exception reaches the caller.
    struct Release {
        WaitWindow& wait;
        ~Release() {
            wait.HideWait();
            wait.setWindowModality(Qt::NonModal);
            running = false;
        }
    } release{wait};

    auto shared = std::make_shared<Shared>();
    wait.setWindowModality(Qt::ApplicationModal);
    wait.SetCancellable(cancellable);
    wait.ShowWait();

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    // The widget is touched only here, on the UI thread, at most every 100 ms; the worker only
    // stores numbers. Until the first report, the window's progress is left as it is.
    QObject::connect(&poll, &QTimer::timeout, &wait, [&wait, shared] {
        if (shared->reported)
            wait.SetProgress(shared->done, shared->total);
    });
    // A click only sets the flag. The work stops when its next progress call returns false, so
    // work that never calls progress runs to its end.
    QObject::connect(&wait, &WaitWindow::cancelClicked, &loop, [shared] { shared->cancel = true; });
    poll.start();

    const ProgressFn progress = [shared](std::uint64_t done, std::uint64_t total) {
        shared->done = done;
        shared->total = total;
        shared->reported = true;
        return !shared->cancel.load();
    };
    // work and progress are captured by reference, and they outlive the thread because join()
    // comes before the function returns.
    std::thread worker([&work, &progress, &loop, shared] {
        try {
            work(progress);
        } catch (...) {
            shared->error = std::current_exception();
        }
        // Queued, so it lands inside loop.exec() even when the work was instant.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    poll.stop();
    if (shared->error)
        std::rethrow_exception(shared->error);
}

}  // namespace shell
}  // namespace vorn
