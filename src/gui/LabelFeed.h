// Carries the latest line from a worker thread to a label, at most ten times a second, so a
// folder of many small files never floods the event queue nor stalls the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <mutex>

class QLabel;

namespace vorn::platform {

class LabelFeed : public QObject {
  public:
    explicit LabelFeed(QLabel* label, QObject* parent = nullptr);

    // Between Start and Stop the label follows what Set was last given.
    void Start();
    void Stop();
    // Safe from any thread.
    void Set(const QString& text);

  private:
    void Flush();

    QPointer<QLabel> label_;
    QTimer timer_;
    std::mutex mutex_;
    QString pending_;
    bool changed_ = false;
};

}  // namespace vorn::platform
