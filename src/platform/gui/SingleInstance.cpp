// One running copy per user: a lock file decides, a private local socket carries "raise".
#include "platform/gui/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vorn::platform {

namespace {
// The only message a later start may send; anything else is ignored.
constexpr char kRaiseMessage[] = "raise\n";

QString SafeKey(QString key) {
    for (QChar& c : key) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    }
    return key;
}
}  // namespace

SingleInstance::SingleInstance(const QString& key, const QString& dir, QObject* parent)
    : QObject(parent) {
    QString base = dir;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir().mkpath(base);
    const QString name = SafeKey(key);
    socketPath_ = QDir(base).filePath(name + ".sock");
    lock_ = std::make_unique<QLockFile>(QDir(base).filePath(name + ".lock"));
    // A copy that dies keeps its lock until the process is gone; never time it out.
    lock_->setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::TryBecomePrimary() {
    if (!lock_->tryLock(0))
        return false;
    // The lock is ours, so any socket left there belongs to a copy that is gone.
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_)) {
        // Still the only copy; it just cannot be raised by a later start.
        qWarning("vorn-xp: cannot listen on %s: %s", qPrintable(socketPath_),
                 qPrintable(server_.errorString()));
    }
    return true;
}

bool SingleInstance::AskPrimaryToRaise(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < 64)
                return;
            const QByteArray line = socket->readLine(64);
            if (line == kRaiseMessage)
                emit raiseRequested();
            socket->disconnectFromServer();
        });
    }
}

}  // namespace vorn::platform
