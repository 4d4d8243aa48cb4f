// A self-pipe: the handler only writes the signal's number; the UI thread reads it.
#include "gui/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace vorn::platform {

namespace {

constexpr std::array<int, 4> kStopSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

int g_writeEnd = -1;
std::array<struct sigaction, kStopSignals.size()> g_saved{};

void OnStop(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd != -1)
        throw std::logic_error("the stop signals are already taken over");
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for the stop signals");
    readEnd_ = ends[0];
    g_writeEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::Drain);

    struct sigaction action {};
    action.sa_handler = &OnStop;
    sigemptyset(&action.sa_mask);
    // The first signal asks; should the program not manage to end, the next one ends it.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &action, &g_saved[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &g_saved[i], nullptr);
    notifier_.reset();
    ::close(g_writeEnd);
    ::close(readEnd_);
    g_writeEnd = -1;
}

void StopSignals::Drain() {
    unsigned char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1)
        emit stopRequested(byte);
}

}  // namespace vorn::platform
