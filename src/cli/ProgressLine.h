// A progress line on stderr for long commands, and Ctrl-C turned into a clean cancel.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/Interrupts.h"
#include "service/Progress.h"

namespace vorn::cli {

// Redraws one line on stderr ("label  12.3 MB of 256.0 MB  48%  96.1 MB/s") at most ten times
// a second, and only when enabled (stderr is a terminal and -q was not given). Between
// construction and destruction Ctrl-C, SIGTERM, SIGHUP and SIGQUIT no longer end the process:
// the next progress call answers "stop", so the command can remove what it half wrote.
class ProgressLine {
  public:
    ProgressLine(bool enabled, std::string label);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when stderr is a terminal.
    static bool StderrIsTerminal();

    // A new phase: the counts start again under a new label.
    void SetLabel(std::string label, bool bytes = true);
    // Draws (throttled) and answers false once an interrupt arrived.
    bool Update(std::uint64_t done, std::uint64_t total);
    service::Progress Callback();
    // Wipes the line, so messages that follow start on a clean line.
    void Clear();
    bool Interrupted() const;

  private:
    InterruptGuard interrupts_;
    bool enabled_;
    bool bytes_ = true;
    bool drawn_ = false;
    std::string label_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace vorn::cli
