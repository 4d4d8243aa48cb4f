// What long work tells the wait window: the stage it is in, the unit of its figures, how far
// it got, and whether the user asked it to stop. Written by the worker, read by the UI.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "service/Progress.h"

namespace vorn::platform {

// The unit of a stage's figures; bytes and megabytes are both shown in megabytes.
enum class ProgressUnit { Bytes, Megabytes, Files, Entries };

class TaskProgress {
  public:
    // Everything the wait window shows, read in one piece.
    struct Snapshot {
        QString stage;
        ProgressUnit unit = ProgressUnit::Bytes;
        std::uint64_t done = 0;
        std::uint64_t total = 0;  // 0: unknown
        bool reported = false;    // false until the stage's first figures arrive
        unsigned stageNumber = 0;
    };

    TaskProgress() = default;
    TaskProgress(const TaskProgress&) = delete;
    TaskProgress& operator=(const TaskProgress&) = delete;

    // Starts a new stage ("Шифрование", "Проверка"); its figures start again from nothing.
    // Safe from any thread.
    void SetStage(const QString& stage, ProgressUnit unit = ProgressUnit::Bytes);

    // Reports the figures of the current stage; false once the user asked to stop.
    bool Report(std::uint64_t done, std::uint64_t total);
    bool operator()(std::uint64_t done, std::uint64_t total) { return Report(done, total); }

    // The cores' callback type, reporting here; valid while this object lives.
    service::Progress Callback() {
        return [this](std::uint64_t done, std::uint64_t total) { return Report(done, total); };
    }
    operator service::Progress() { return Callback(); }

    void RequestCancel() { cancel_ = true; }
    bool CancelRequested() const { return cancel_; }

    Snapshot Read() const;

  private:
    mutable std::mutex mutex_;
    Snapshot state_;
    std::atomic<bool> cancel_{false};
};

}  // namespace vorn::platform
