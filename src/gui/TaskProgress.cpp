// What long work tells the wait window, guarded for a worker that writes and a UI that reads.
#include "gui/TaskProgress.h"

namespace vorn::platform {

void TaskProgress::SetStage(const QString& stage, ProgressUnit unit) {
    const std::lock_guard lock(mutex_);
    state_.stage = stage;
    state_.unit = unit;
    state_.done = 0;
    state_.total = 0;
    state_.reported = false;
    ++state_.stageNumber;
}

bool TaskProgress::Report(std::uint64_t done, std::uint64_t total) {
    {
        const std::lock_guard lock(mutex_);
        state_.done = done;
        state_.total = total;
        state_.reported = true;
    }
    return !cancel_.load();
}

TaskProgress::Snapshot TaskProgress::Read() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace vorn::platform
