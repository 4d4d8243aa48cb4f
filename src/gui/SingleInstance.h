// One running copy per user: a lock file decides, a private local socket carries what a later
// start asks of the running copy.
#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "gui/Command.h"

namespace vorn::platform {

// The messages, one line each, sent by a later start over the socket:
//
//   raise\n                          come to the front
//   open ACTION PATH [PATH ...]\n    come to the front and open ACTION's window for each PATH
//
// Either may begin with "activate TOKEN ": the XDG activation token the desktop gave the later
// start (percent-encoded like a path), without which a Wayland desktop lets no other window
// take the focus.
//
// ACTION is a CommandName ("encrypt", "key-info", ...). Each PATH is an absolute path's
// bytes, percent-encoded (letters, digits, "-._~/" stay as they are), so blanks separate
// paths and no byte of a name can break the line. The running copy answers "ok\n" to a
// message it took. It takes one line per connection, of at most kMaxMessage bytes, from a
// peer of its own user id, within a few seconds; anything else (an unknown word, a relative
// path, an oversize line) closes the connection unanswered and nothing happens.
//
// Lock and socket live only in a folder of the user's own: owned by the user, mode 0700, not
// a link (checked, not assumed). A lock or socket there that belongs to anyone else is never
// trusted, and a later start speaks only to a running copy of its own user id. Where no such
// folder can be had, the program runs without the hand-over and says so on stderr.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    static constexpr qsizetype kMaxMessage = 64 * 1024;

    // key names the lock and the socket; both live in dir, by default $XDG_RUNTIME_DIR, or
    // where that is unset or not private, "vorn-xp-UID" in the temporary folder (made
    // mode 0700 when missing).
    explicit SingleInstance(const QString& key, const QString& dir = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the lock and listens for later starts, and also when
    // there is no private folder for the hand-over (HandOverProblem() says why): then every
    // start runs on its own.
    bool TryBecomePrimary();

    // Empty when the hand-over works; otherwise why it is off (for the user).
    QString HandOverProblem() const { return problem_; }

    // Asks the copy that owns the lock to come to the front; false when none answered.
    bool AskPrimaryToRaise(int timeoutMs = 3000);
    // Asks it to come to the front and open action's window for each path (absolute); paths
    // too many for one message go in several. False when not every message was answered.
    bool AskPrimaryToOpen(Command action, const std::vector<std::filesystem::path>& paths,
                          int timeoutMs = 3000);

    QString SocketPath() const { return socketPath_; }

    // The activation token later messages carry (XDG_ACTIVATION_TOKEN of this start); empty:
    // none. At most kMaxToken bytes of printable ASCII; another is not sent.
    static constexpr qsizetype kMaxToken = 4096;
    void SetActivationToken(const QByteArray& token) { token_ = token; }

    // For tests: the user id a peer must have (ours by default), and how long a peer that
    // sends no complete line is waited for.
    void SetPeerUidForTesting(uid_t uid) { peerUid_ = uid; }
    void SetPeerTimeoutForTesting(int ms) { peerTimeoutMs_ = ms; }

  signals:
    // A later start asked us to show ourselves (also before every openRequested), with the
    // activation token it was given (empty when none).
    void raiseRequested(const QByteArray& activationToken);
    // A later start handed over paths for action's window; paths through FromPath.
    void openRequested(vorn::platform::Command action, const QStringList& paths);

  private:
    struct Request {
        std::optional<Command> action;  // none: only "raise"
        QStringList paths;
        QByteArray activationToken;
    };
    void OnConnection();
    static std::optional<Request> Parse(const QByteArray& message);
    static std::optional<Request> ParseMessage(const QByteArray& line);  // after the token
    QByteArray Prefix() const;  // what goes before every message: the activation token
    bool Send(const QByteArray& message, int timeoutMs) const;

    QString socketPath_;
    QString lockPath_;
    QString problem_;
    QByteArray token_;
    uid_t peerUid_;
    int peerTimeoutMs_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace vorn::platform
