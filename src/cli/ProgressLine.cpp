// Progress line drawing and the interrupt flag behind it.
#include "cli/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

namespace vorn::cli {

namespace {

// Formats a count for the progress line: as bytes it shows megabytes with one decimal (12345678
// gives "12.3 MB"); otherwise it shows a whole number with no unit.
std::string Amount(double value, bool bytes) {
    char text[32];
    if (bytes) {
        std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f", value);
    }
    return text;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, std::string label)
    : enabled_(enabled), label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}

// Wipes any line still drawn, so output after the command starts on a clean line.
ProgressLine::~ProgressLine() {
    Clear();
}

bool ProgressLine::StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

// Resetting lastDraw_ to the clock's epoch makes the next Update draw at once instead of waiting
// out the 100 ms throttle.
void ProgressLine::SetLabel(std::string label, bool bytes) {
    label_ = std::move(label);
    bytes_ = bytes;
    start_ = std::chrono::steady_clock::now();
    lastDraw_ = {};
}

bool ProgressLine::Interrupted() const {
    return InterruptGuard::Interrupted();
}

bool ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
    if (enabled_) {
        const auto now = std::chrono::steady_clock::now();
        // A call that reaches done == total always draws, so the final count is shown even when it
        // arrives within 100 ms of the previous draw.
        if (now - lastDraw_ >= std::chrono::milliseconds(100) || done == total) {
            lastDraw_ = now;
            const double seconds = std::chrono::duration<double>(now - start_).count();
            std::string line = label_ + "  " + Amount(static_cast<double>(done), bytes_);
            // With total 0 only the count is shown. Otherwise a percentage is added, for example
            // done 128000000 and total 256000000 give "  50%".
            if (total > 0) {
                line += " of " + Amount(static_cast<double>(total), bytes_);
                char pct[16];
                std::snprintf(pct, sizeof pct, "  %3d%%",
                              static_cast<int>(100.0 * static_cast<double>(done) /
                                               static_cast<double>(total)));
                line += pct;
            }
            // No rate is shown in the first 0.2 s, when the elapsed time is still too short to
            // give a useful figure.
            if (bytes_ && seconds > 0.2) {
                line += "  " + Amount(static_cast<double>(done) / seconds, true) + "/s";
            }
            // "\r" returns to the start of the line and "\033[K" erases to its end, so each draw
            // replaces the previous one in place.
            std::fprintf(stderr, "\r\033[K%s", line.c_str());
            std::fflush(stderr);
            drawn_ = true;
        }
    }
    // The interrupt state is checked even when drawing is disabled, so quiet runs can still be
    // cancelled.
    return !Interrupted();
}

// The callback captures this, so it must not be called after this ProgressLine is destroyed.
service::Progress ProgressLine::Callback() {
    return [this](std::uint64_t done, std::uint64_t total) { return Update(done, total); };
}

void ProgressLine::Clear() {
    if (drawn_) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        drawn_ = false;
    }
}

}  // namespace vorn::cli
