// One running copy per user: a lock file decides, a private local socket carries "raise".
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vorn::platform {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // key names the lock and the socket; both live in dir (the user's runtime dir when
    // empty), so another user's copy never counts and never hears us.
    explicit SingleInstance(const QString& key, const QString& dir = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the lock and listens for later starts.
    bool TryBecomePrimary();

    // Asks the copy that owns the lock to come to the front; false when none answered.
    bool AskPrimaryToRaise(int timeoutMs = 1000);

    QString SocketPath() const { return socketPath_; }

  signals:
    // A later start asked us to show ourselves.
    void raiseRequested();

  private:
    void OnConnection();

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace vorn::platform
