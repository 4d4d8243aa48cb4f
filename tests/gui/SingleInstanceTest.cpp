// One copy per user: the second start is told apart, raises the first and hands it paths; the
// first takes only well-formed messages.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "gui/SingleInstance.h"
#include "platform/QtFileNames.h"

namespace vorn::platform {
namespace {

// The second copy blocks until the first answers, and the first answers from its event loop:
// the second asks from a thread while this one runs the loop.
template <typename Ask>
bool AskWhileServing(Ask ask) {
    std::future<bool> answer = std::async(std::launch::async, ask);
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    return answer.get();
}

struct Primary {
    QTemporaryDir dir;
    SingleInstance first{"VORN XP", dir.path()};
    SingleInstance second{"VORN XP", dir.path()};
    Primary() {
        EXPECT_TRUE(first.TryBecomePrimary());
        EXPECT_FALSE(second.TryBecomePrimary());
    }
};

TEST(SingleInstance, SecondCopyIsToldApartAndRaisesTheFirst) {
    Primary copies;
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
    EXPECT_TRUE(AskWhileServing([&] { return copies.second.AskPrimaryToRaise(5000); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));
    EXPECT_EQ(opened.count(), 0);
}

// The desktop's activation token of the later start travels with its message, so that the
// running copy may take the focus on Wayland; a token that is not one is not sent.
TEST(SingleInstance, TheActivationTokenTravelsWithTheMessage) {
    const struct {
        QByteArray given;
        QByteArray arrived;
    } cases[] = {
        {"kwin-42_abc:1.7", "kwin-42_abc:1.7"},
        {"%41 with+plus/slash", ""},  // a blank: no token of any desktop, not sent
        {"", ""},
        {QByteArray(SingleInstance::kMaxToken, 't'), QByteArray(SingleInstance::kMaxToken, 't')},
        {QByteArray(SingleInstance::kMaxToken + 1, 't'), ""},
    };
    for (const auto& c : cases) {
        Primary copies;
        QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
        copies.second.SetActivationToken(c.given);
        EXPECT_TRUE(AskWhileServing([&] { return copies.second.AskPrimaryToRaise(5000); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));
        EXPECT_EQ(raised[0][0].toByteArray(), c.arrived) << c.given.left(40).constData();
        EXPECT_TRUE(AskWhileServing(
            [&] { return copies.second.AskPrimaryToOpen(Command::Sign, {"/tmp/a b.txt"}, 5000); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 3000));
        EXPECT_EQ(raised[1][0].toByteArray(), c.arrived);
        EXPECT_EQ(opened[0][1].toStringList(), QStringList{"/tmp/a b.txt"});
    }
}

TEST(SingleInstance, HandedOverPathsArriveWholeWithTheirAction) {
    Primary copies;
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
    // Blanks, quotes, a line break, a percent sign and bytes that are not UTF-8.
    const std::vector<std::filesystem::path> paths = {
        "/home/u/мой файл.txt", "/tmp/a\"b'c $HOME `id`\nnext %41", "/tmp/\xCF\xF0\xE8.enc"};
    EXPECT_TRUE(AskWhileServing(
        [&] { return copies.second.AskPrimaryToOpen(Command::Sign, paths, 5000); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 3000));
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(opened[0][0].value<Command>(), Command::Sign);
    const QStringList got = opened[0][1].toStringList();
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ToPath(got[i]), paths[size_t(i)]) << i;
}

TEST(SingleInstance, ManyPathsTravelInSeveralMessages) {
    Primary copies;
    QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
    const std::vector<std::filesystem::path> paths(400, "/" + std::string(300, 'x'));
    EXPECT_TRUE(AskWhileServing(
        [&] { return copies.second.AskPrimaryToOpen(Command::Encrypt, paths, 5000); }));
    qsizetype arrived = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            arrived = 0;
            for (const QList<QVariant>& call : opened)
                arrived += call[1].toStringList().size();
            return arrived == 400;
        },
        5000));
    EXPECT_GT(opened.count(), 1);
}

// What a stranger may write on the socket: each is refused, unanswered, with nothing done.
TEST(SingleInstance, MessagesOutsideTheProtocolAreDropped) {
    const QByteArray oversize = "open encrypt /" + QByteArray(SingleInstance::kMaxMessage, 'a');
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"unknown action", "open frobnicate /tmp/x\n"},
        {"relative path", "open encrypt tmp/x\n"},
        {"empty path", "open encrypt \n"},
        {"no path", "open encrypt\n"},
        {"a NUL byte", "open encrypt /tmp/%00x\n"},
        {"upper-case action", "open ENCRYPT /tmp/x\n"},
        {"unknown word", "quit\n"},
        {"oversize line", oversize + "\n"},
        {"oversize without a line end", oversize},
        // A token that no desktop makes, or no message after it.
        {"blank in the token", "activate a%20b raise\n"},
        {"control byte in the token", "activate a%01b raise\n"},
        {"empty token", "activate  raise\n"},
        {"token alone", "activate abc\n"},
        {"token before nonsense", "activate abc quit\n"},
    };
    for (const auto& c : cases) {
        Primary copies;
        QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
        const QString socketPath = copies.first.SocketPath();
        const QByteArray answer = [&] {
            std::future<QByteArray> reply = std::async(std::launch::async, [&] {
                QLocalSocket socket;
                socket.connectToServer(socketPath);
                if (!socket.waitForConnected(3000))
                    return QByteArray("not connected");
                socket.write(c.bytes);
                socket.waitForBytesWritten(3000);
                QByteArray got;
                while (socket.state() == QLocalSocket::ConnectedState &&
                       socket.waitForReadyRead(3000))
                    got += socket.readAll();
                return got + socket.readAll();
            });
            while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                QTest::qWait(10);
            return reply.get();
        }();
        EXPECT_EQ(answer, QByteArray()) << c.what;
        QTest::qWait(50);
        EXPECT_EQ(raised.count(), 0) << c.what;
        EXPECT_EQ(opened.count(), 0) << c.what;
    }
}

// A peer that fills the line limit without a line end is cut off at once, not when its time
// runs out (here: never during the test).
TEST(SingleInstance, APeerThatFillsTheLineLimitIsCutOffAtOnce) {
    for (const qsizetype size : {SingleInstance::kMaxMessage, SingleInstance::kMaxMessage + 1}) {
        Primary copies;
        copies.first.SetPeerTimeoutForTesting(600000);
        QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
        const QString socketPath = copies.first.SocketPath();
        std::future<bool> cut = std::async(std::launch::async, [&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            if (!socket.waitForConnected(3000))
                return false;
            socket.write(QByteArray(size, 'a'));
            socket.waitForBytesWritten(3000);
            return socket.state() == QLocalSocket::UnconnectedState ||
                   socket.waitForDisconnected(30000);
        });
        while (cut.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        EXPECT_TRUE(cut.get()) << size;
        EXPECT_EQ(raised.count(), 0);
    }
}

// Only a peer of the expected user id is heard: with another id expected, our own
// well-formed message goes unanswered. Runs as any user.
TEST(SingleInstance, APeerOfAnotherUserIdIsNotHeard) {
    Primary copies;
    copies.first.SetPeerUidForTesting(::geteuid() + 1);
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    EXPECT_FALSE(AskWhileServing([&] { return copies.second.AskPrimaryToRaise(2000); }));
    QTest::qWait(50);
    EXPECT_EQ(raised.count(), 0);
}

// The socket is the owner's alone; should its mode ever let others in, the running copy still
// hears no other user. A child process speaks as "nobody"; needs root to become it.
TEST(SingleInstance, AnotherUserIsNotHeardEvenThroughAnOpenSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    Primary copies;
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    const QByteArray socketPath = QFile::encodeName(copies.first.SocketPath());
    ASSERT_EQ(::chmod(QFile::encodeName(copies.dir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);
    // What the child may do after fork: plain system calls; its status says what happened.
    // 0: connected and no answer; 1: answered; 2: could not become nobody; 3: no connection.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        const char message[] = "raise\n";
        if (::write(fd, message, sizeof message - 1) < 0)
            ::_exit(3);
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char answer[16];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QTest::qWait(50);
    EXPECT_EQ(raised.count(), 0);
}

// Lock and socket only in a folder of our own with mode 0700; otherwise no hand-over at all,
// said, and every start runs on its own.
TEST(SingleInstance, WithoutAPrivateFolderThereIsNoHandOver) {
    QTemporaryDir dir;
    const QString open = dir.filePath("open");
    const QString link = dir.filePath("link");
    const QString priv = dir.filePath("private");
    ASSERT_TRUE(QDir().mkpath(open) && QDir().mkpath(priv));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(priv).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(priv, link));
    for (const QString& folder : {open, link, dir.filePath("missing")}) {
        SingleInstance first("VORN XP", folder);
        SingleInstance second("VORN XP", folder);
        EXPECT_FALSE(first.HandOverProblem().isEmpty()) << folder.toStdString();
        EXPECT_TRUE(first.TryBecomePrimary());
        EXPECT_TRUE(second.TryBecomePrimary());
        EXPECT_FALSE(second.AskPrimaryToRaise(300));
        EXPECT_FALSE(QFile::exists(first.SocketPath())) << folder.toStdString();
    }
    SingleInstance good("VORN XP", priv);
    EXPECT_TRUE(good.HandOverProblem().isEmpty()) << good.HandOverProblem().toStdString();
}

// Without a runtime folder of the user's (su, sudo -u, cron): a private folder of its own in
// the temporary folder, never the shared one itself.
TEST(SingleInstance, WithoutARuntimeFolderItMakesAPrivateOneOfItsOwn) {
    QTemporaryDir tmp;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString shared = tmp.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString own = tmp.filePath(QStringLiteral("vorn-xp-%1").arg(::geteuid()));
    for (const QByteArray& runtime : {QByteArray(), QFile::encodeName(shared)}) {
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        SingleInstance instance("VORN XP");
        EXPECT_TRUE(instance.HandOverProblem().isEmpty())
            << instance.HandOverProblem().toStdString();
        EXPECT_EQ(QFileInfo(instance.SocketPath()).path(), own);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    // Planted by someone as a folder open to all: no hand-over rather than a shared one.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    SingleInstance planted("VORN XP");
    EXPECT_FALSE(planted.HandOverProblem().isEmpty());
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

// A lock or socket in the folder that belongs to another user is never trusted: the lock
// does not make this start a second copy, and no path goes to that socket. Needs root to
// give them away.
TEST(SingleInstance, ALockOrSocketOfAnotherUserIsNotTrusted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    {
        QTemporaryDir dir;
        QFile planted(dir.filePath("VORN_XP.lock"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(QByteArray::number(::getppid()) + "\nvorn-xp\nhost\n");
        planted.close();
        ASSERT_EQ(::chown(QFile::encodeName(planted.fileName()).constData(), 65534, 65534), 0);
        SingleInstance instance("VORN XP", dir.path());
        EXPECT_TRUE(instance.TryBecomePrimary());
        EXPECT_FALSE(instance.HandOverProblem().isEmpty());
    }
    {
        Primary copies;
        QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
        ASSERT_EQ(::chown(QFile::encodeName(copies.first.SocketPath()).constData(), 65534, 65534),
                  0);
        EXPECT_FALSE(AskWhileServing([&] { return copies.second.AskPrimaryToRaise(1000); }));
        QTest::qWait(50);
        EXPECT_EQ(raised.count(), 0);
    }
}

TEST(SingleInstance, NobodyAnswersWhenNoCopyRuns) {
    QTemporaryDir dir;
    SingleInstance alone("VORN XP", dir.path());
    EXPECT_FALSE(alone.AskPrimaryToRaise(300));
    EXPECT_FALSE(alone.AskPrimaryToOpen(Command::Encrypt, {"/tmp/x"}, 300));
}

TEST(SingleInstance, TheLockGoesWithTheCopyThatHeldIt) {
    QTemporaryDir dir;
    {
        SingleInstance first("VORN XP", dir.path());
        ASSERT_TRUE(first.TryBecomePrimary());
    }
    SingleInstance next("VORN XP", dir.path());
    EXPECT_TRUE(next.TryBecomePrimary());
    SingleInstance other("another key", dir.path());
    EXPECT_TRUE(other.TryBecomePrimary());
}

}  // namespace
}  // namespace vorn::platform
