// The signals that end a desktop session (SIGTERM at logout, SIGHUP, SIGINT, SIGQUIT) turned
// into an event on the UI thread, so that the program can stop its work and shut down as
// "Выход" does instead of dying with half-written files on disk.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vorn::platform {

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Takes the four signals over while it lives (one at a time in a process). A second
    // signal of the same kind, once the first has been seen, ends the program at once.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  signals:
    void stopRequested(int signalNumber);

  private:
    void Drain();

    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vorn::platform
