// The longest pause of the UI thread's event loop while long work runs, for measuring that
// the windows never freeze; on only when VORN_UI_STALL_LOG is set in the environment.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vorn::platform {

class UiStallWatch : public QObject {
  public:
    // Starts a heartbeat on the current (UI) thread when the variable is set; does nothing
    // otherwise.
    UiStallWatch();
    // Writes "vorn-xp: ui-stall-max-ms=N ticks=T" to stderr when it was watching.
    ~UiStallWatch() override;

    static bool Enabled();

  private:
    void Tick();

    QTimer heartbeat_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    long ticks_ = 0;
    bool on_ = false;
};

}  // namespace vorn::platform
