// Runs one long piece of work off the UI thread while the wait window shows its progress.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "gui/TaskProgress.h"

namespace vorn::platform {

class WaitWindow;

class BackgroundTask {
  public:
    // Runs work(progress) on a worker thread while the wait window is shown (and blocks the
    // rest of the program); the windows keep repainting meanwhile. The work names its stages
    // and reports its figures through progress (a TaskProgress also converts to the cores'
    // service::Progress). Returns the work's result; an exception the work throws is thrown
    // again here, after the wait window is hidden. Only one task runs at a time: a second
    // Run while one is running throws std::logic_error.
    template <class Work>
    static auto Run(WaitWindow& wait, Work&& work, bool cancellable = false)
        -> std::invoke_result_t<Work&, TaskProgress&> {
        using Result = std::invoke_result_t<Work&, TaskProgress&>;
        if constexpr (std::is_void_v<Result>) {
            RunErased(
                wait, [&](TaskProgress& progress) { work(progress); }, cancellable);
        } else {
            std::optional<Result> result;
            RunErased(
                wait, [&](TaskProgress& progress) { result.emplace(work(progress)); }, cancellable);
            return std::move(*result);
        }
    }

    // Runs work on a worker thread while the UI keeps repainting, without the wait window
    // (the start-up's splash shows its own line); rethrows as Run does.
    static void RunWithoutWindow(const std::function<void()>& work);

    static bool IsRunning();

    // Asks the running task to stop, as its wait window's "Прервать" would, even when the
    // window offers no such button (the session is ending). A task whose work cannot stop
    // runs to its end. Nothing happens when no task runs.
    static void CancelRunning();

  private:
    static void RunErased(WaitWindow& wait, const std::function<void(TaskProgress&)>& work,
                          bool cancellable);
};

}  // namespace vorn::platform
