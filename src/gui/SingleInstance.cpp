// One running copy per user: a lock file decides, a private local socket carries what a later
// start asks of the running copy.
#include "gui/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <optional>

#include "gui/CommandNames.h"
#include "platform/QtFileNames.h"

namespace vorn::platform {

namespace {
constexpr char kRaiseMessage[] = "raise\n";
constexpr char kOpenWord[] = "open ";
constexpr char kActivateWord[] = "activate ";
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

// Whether the other end of a connected local socket runs under the user id uid.
bool PeerHasUid(const QLocalSocket& socket, uid_t uid) {
    ucred peer{};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == uid;
}

// Why folder is no place for the lock and the socket; empty when it is: a folder itself (not
// a link), owned by us, that nobody else may enter.
QString PrivateFolderProblem(const QString& folder) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(folder);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("%1 has mode %2, not 0700")
            .arg(folder)
            .arg(st.st_mode & 07777, 4, 8, QChar(u'0'));
    return {};
}

// An entry in the private folder that is missing, or ours and of the kind expected; anything
// else (another user's, a link) is not to be trusted.
bool MissingOrOurs(const QString& path, mode_t kind) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid();
}

// The folder for the lock and the socket, and why there is none.
std::pair<QString, QString> HandOverFolder(const QString& given) {
    if (!given.isEmpty())
        return {given, PrivateFolderProblem(given)};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString problem;
    if (runtime.startsWith(u'/')) {
        problem = PrivateFolderProblem(runtime);
        if (problem.isEmpty())
            return {runtime, {}};
    }
    // No runtime folder of ours (su, sudo -u, cron, some SSH and X set-ups): a folder of our
    // own in the temporary folder, made private when missing and checked either way.
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("vorn-xp-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    const QString ownProblem = PrivateFolderProblem(own);
    if (ownProblem.isEmpty())
        return {own, {}};
    return {own, problem.isEmpty() ? ownProblem : problem + "; " + ownProblem};
}

// An activation token is what the desktop made up: printable ASCII, of a sane length.
bool PlausibleToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > SingleInstance::kMaxToken)
        return false;
    for (char c : token) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

QByteArray EncodedPath(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.native()).toPercentEncoding(kPlainPathBytes);
}

// An open message's action and paths; nullopt when any part of it is not as it must be.
std::optional<std::pair<Command, QStringList>> ParseOpen(const QByteArray& body) {
    const QList<QByteArray> words = body.split(' ');
    if (words.size() < 2)
        return std::nullopt;
    const std::optional<Command> action =
        CommandByName(std::string_view(words[0].constData(), words[0].size()));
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
    : QObject(parent), peerUid_(::geteuid()), peerTimeoutMs_(kPeerTimeoutMs) {
    const auto [base, problem] = HandOverFolder(dir);
    problem_ = problem;
    const QString name = SafeKey(key);
    socketPath_ = QDir(base).filePath(name + ".sock");
    lockPath_ = QDir(base).filePath(name + ".lock");
    lock_ = std::make_unique<QLockFile>(lockPath_);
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
    if (problem_.isEmpty() && !MissingOrOurs(lockPath_, S_IFREG))
        problem_ = QStringLiteral("%1 is not this user's").arg(lockPath_);
    if (!problem_.isEmpty()) {
        std::fprintf(stderr,
                     "vorn-xp: no private folder for the single-copy lock (%s); this copy runs "
                     "on its own and later starts cannot hand it paths\n",
                     qPrintable(problem_));
        return true;
    }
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

bool SingleInstance::AskPrimaryToOpen(Command action,
                                      const std::vector<std::filesystem::path>& paths,
                                      int timeoutMs) {
    const std::string_view name = CommandName(action);
    if (name.empty())
        return false;  // a command no later start can hand over
    const QByteArray head = kOpenWord + QByteArray(name.data(), qsizetype(name.size()));
    const qsizetype room = kMaxMessage - Prefix().size();
    QByteArray line = head;
    bool sent = true;
    for (const std::filesystem::path& path : paths) {
        const QByteArray word = ' ' + EncodedPath(path);
        if (head.size() + word.size() + 1 > room)
            return false;  // no message can carry it
        if (line.size() + word.size() + 1 > room) {
            sent = Send(line + '\n', timeoutMs) && sent;
            line = head;
        }
        line += word;
    }
    if (line.size() > head.size())
        sent = Send(line + '\n', timeoutMs) && sent;
    return sent;
}

QByteArray SingleInstance::Prefix() const {
    return PlausibleToken(token_) ? kActivateWord + token_.toPercentEncoding() + ' ' : QByteArray();
}

bool SingleInstance::Send(const QByteArray& message, int timeoutMs) const {
    if (!problem_.isEmpty())
        return false;
    const QByteArray line = Prefix() + message;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // Two copies started at once: the one that took the lock may not listen yet.
    for (;;) {
        // A socket that is not this user's is never spoken to.
        if (!MissingOrOurs(socketPath_, S_IFSOCK))
            return false;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    // What a path is handed to must run under our own user id.
    if (!PeerHasUid(socket, ::geteuid())) {
        socket.abort();
        return false;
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
        if (!PeerHasUid(*socket, peerUid_)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(peerTimeoutMs_, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // kMaxMessage bytes without a line end can never become a line: cut off now.
                if (socket->bytesAvailable() >= kMaxMessage)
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
                emit raiseRequested(request->activationToken);
                if (request->action)
                    emit openRequested(*request->action, request->paths);
            }
        });
    }
}

std::optional<SingleInstance::Request> SingleInstance::Parse(const QByteArray& message) {
    QByteArray line = message;
    QByteArray token;
    if (line.startsWith(kActivateWord)) {
        const qsizetype start = qsizetype(sizeof kActivateWord - 1);
        const qsizetype end = line.indexOf(' ', start);
        if (end < 0)
            return std::nullopt;
        token = QByteArray::fromPercentEncoding(line.mid(start, end - start));
        if (!PlausibleToken(token))
            return std::nullopt;
        line = line.mid(end + 1);
    }
    std::optional<Request> request = ParseMessage(line);
    if (request)
        request->activationToken = token;
    return request;
}

std::optional<SingleInstance::Request> SingleInstance::ParseMessage(const QByteArray& line) {
    if (line == kRaiseMessage)
        return Request{};
    if (!line.startsWith(kOpenWord))
        return std::nullopt;
    const auto open = ParseOpen(line.mid(qsizetype(sizeof kOpenWord - 1)).chopped(1));
    if (!open)
        return std::nullopt;
    return Request{open->first, open->second, {}};
}

}  // namespace vorn::platform
