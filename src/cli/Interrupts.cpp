// The interrupt flag and the handlers that set it.
#include "cli/Interrupts.h"

#include <signal.h>

#include <array>

namespace vorn::cli {

namespace {

// The signals that InterruptGuard takes over. g_saved holds the previous action of each at the
// same index.
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// sig_atomic_t, marked volatile, is the type a handler can set and normal code can then read
// reliably.
volatile sig_atomic_t g_interrupted = 0;
std::array<struct sigaction, kStopSignals.size()> g_saved{};

// The handler only sets the flag, and the command's own checks decide when to stop.
void OnStop(int) {
    g_interrupted = 1;
}

}  // namespace

InterruptGuard::InterruptGuard() {
    // The flag is reset on each construction, so a signal caught under an earlier guard does not
    // stop the new run.
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = &OnStop;
    sigemptyset(&action.sa_mask);
    // Each previous action is saved so that the destructor can put it back.
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &action, &g_saved[i]);
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &g_saved[i], nullptr);
}

bool InterruptGuard::Interrupted() {
    return g_interrupted != 0;
}

// SIGXFSZ is ignored for the rest of the process and is never restored here.
void IgnoreFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace vorn::cli
