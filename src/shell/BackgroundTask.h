// Runs one long piece of work off the UI thread while the wait window shows its progress.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "service/Progress.h"

namespace vorn {
namespace shell {

class WaitWindow;

// Long work reports through the service's callback type: units done so far and the total
// (0 when unknown); it returns false once the user asked to stop.
using ProgressFn = service::Progress;

class BackgroundTask {
  public:
    // Runs work(progress) on a worker thread while the wait window is shown (and blocks
    // the rest of the program); the windows keep repainting meanwhile. Returns the work's
    // result; an exception the work throws is thrown again here, after the wait window is
    // hidden. Only one task runs at a time: a second Run while one is running throws
    // std::logic_error.
    template <class Work>
    static auto Run(WaitWindow& wait, Work&& work, bool cancellable = false)
        -> std::invoke_result_t<Work&, const ProgressFn&> {
        using Result = std::invoke_result_t<Work&, const ProgressFn&>;
        if constexpr (std::is_void_v<Result>) {
            RunErased(
                wait, [&](const ProgressFn& progress) { work(progress); }, cancellable);
        } else {
            std::optional<Result> result;
            RunErased(
                wait, [&](const ProgressFn& progress) { result.emplace(work(progress)); },
                cancellable);
            return std::move(*result);
        }
    }

    // Runs work on a worker thread while the UI keeps repainting, without the wait window
    // (the start-up's splash shows its own line); rethrows as Run does.
    static void RunWithoutWindow(const std::function<void()>& work);

    static bool IsRunning();

  private:
    static void RunErased(WaitWindow& wait, const std::function<void(const ProgressFn&)>& work,
                          bool cancellable);
};

}  // namespace shell
}  // namespace vorn
