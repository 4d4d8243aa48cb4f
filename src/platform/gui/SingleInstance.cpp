// One running copy per user: a lock file decides, a private local socket carries what a later
// start asks of the running copy.
#include "platform/gui/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <optional>

#include "platform/QtFileNames.h"
#include "platform/gui/FileActionNames.h"

namespace vorn::platform {

namespace {
constexpr char kRaiseMessage[] = "raise\n";
constexpr char kOpenWord[] = "open ";
constexpr char kAnswer[] = "ok\n";
// A peer that connects and says nothing is not waited for longer than this.
constexpr int kPeerTimeoutMs = 5000;
// Bytes a path keeps as they are; every other byte travels as %XX.
const QByteArray kPlainPathBytes = "/";

QString SafeKey(QString key) {
    for (QChar& c : key) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    }
    return key;
}

// Whether the other end of a connected local socket runs under our own user id.
bool PeerIsOurUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

QByteArray EncodedPath(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.native()).toPercentEncoding(kPlainPathBytes);
}

// An open message's action and paths; nullopt when any part of it is not as it must be.
std::optional<std::pair<FileAction, QStringList>> ParseOpen(const QByteArray& body) {
    const QList<QByteArray> words = body.split(' ');
    if (words.size() < 2)
        return std::nullopt;
    const std::optional<FileAction> action =
        FileActionByName(std::string_view(words[0].constData(), words[0].size()));
    if (!action)
        return std::nullopt;
    QStringList paths;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray path = QByteArray::fromPercentEncoding(words[i]);
        if (!path.startsWith('/') || path.contains('\0'))
            return std::nullopt;
        paths << FromPath(path.toStdString());
    }
    return std::pair{*action, paths};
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
    return Send(kRaiseMessage, timeoutMs);
}

bool SingleInstance::AskPrimaryToOpen(FileAction action,
                                      const std::vector<std::filesystem::path>& paths,
                                      int timeoutMs) {
    const std::string_view name = FileActionName(action);
    const QByteArray head = kOpenWord + QByteArray(name.data(), qsizetype(name.size()));
    QByteArray line = head;
    bool sent = true;
    for (const std::filesystem::path& path : paths) {
        const QByteArray word = ' ' + EncodedPath(path);
        if (head.size() + word.size() + 1 > kMaxMessage)
            return false;  // no message can carry it
        if (line.size() + word.size() + 1 > kMaxMessage) {
            sent = Send(line + '\n', timeoutMs) && sent;
            line = head;
        }
        line += word;
    }
    if (line.size() > head.size())
        sent = Send(line + '\n', timeoutMs) && sent;
    return sent;
}

bool SingleInstance::Send(const QByteArray& line, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // Two copies started at once: the one that took the lock may not listen yet.
    for (;;) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(line);
    socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    QByteArray answer;
    while (socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        answer += socket.readAll();
        if (answer.size() >= qsizetype(sizeof kAnswer - 1))
            break;
    }
    socket.disconnectFromServer();
    return answer == kAnswer;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsOurUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxMessage);
            const std::optional<Request> request = line.endsWith('\n') ? Parse(line) : std::nullopt;
            if (request) {
                socket->write(kAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
            // Answered first: what the signals start (a window's own loop) may take long.
            if (request) {
                emit raiseRequested();
                if (request->action)
                    emit openRequested(*request->action, request->paths);
            }
        });
    }
}

std::optional<SingleInstance::Request> SingleInstance::Parse(const QByteArray& line) {
    if (line == kRaiseMessage)
        return Request{};
    if (!line.startsWith(kOpenWord))
        return std::nullopt;
    const auto open = ParseOpen(line.mid(qsizetype(sizeof kOpenWord - 1)).chopped(1));
    if (!open)
        return std::nullopt;
    return Request{open->first, open->second};
}

}  // namespace vorn::platform
