// Signals that end a run turned into a request to stop, so a command can clean up first.
#pragma once

namespace vorn::cli {

// While one lives, SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT no longer
// end the process: they set a flag the command's progress checks, so it can remove what it
// half wrote and stop. The previous handlers come back when it goes.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool Interrupted();
};

// A write past the file size limit (ulimit -f) then fails with EFBIG, which every writer
// handles like a full disk, instead of killing the process before it can clean up.
void IgnoreFileSizeSignal();

}  // namespace vorn::cli
