// The longest pause of the UI thread's event loop while long work runs.
#include "gui/UiStallWatch.h"

#include <cstdio>
#include <cstdlib>

namespace vorn::platform {

namespace {
// Short enough that a pause of 100 ms stands out clearly above the heartbeat itself.
constexpr int kHeartbeatMs = 10;
}  // namespace

bool UiStallWatch::Enabled() {
    const char* value = std::getenv("VORN_UI_STALL_LOG");
    return value && *value && *value != '0';
}

UiStallWatch::UiStallWatch() : on_(Enabled()) {
    if (!on_)
        return;
    heartbeat_.setTimerType(Qt::PreciseTimer);
    heartbeat_.setInterval(kHeartbeatMs);
    connect(&heartbeat_, &QTimer::timeout, this, &UiStallWatch::Tick);
    clock_.start();
    heartbeat_.start();
}

void UiStallWatch::Tick() {
    const qint64 now = clock_.elapsed();
    if (now - last_ > longest_)
        longest_ = now - last_;
    last_ = now;
    ++ticks_;
}

UiStallWatch::~UiStallWatch() {
    if (!on_)
        return;
    Tick();  // a pause that lasted until the end counts too
    std::fprintf(stderr, "vorn-xp: ui-stall-max-ms=%lld ticks=%ld work-ms=%lld\n",
                 static_cast<long long>(longest_), ticks_, static_cast<long long>(last_));
    std::fflush(stderr);
}

}  // namespace vorn::platform
