// One copy per user: the second start is told apart, raises the first and hands it paths; the
// first takes only well-formed messages.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include <unistd.h>

#include "platform/QtFileNames.h"
#include "platform/gui/SingleInstance.h"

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

TEST(SingleInstance, HandedOverPathsArriveWholeWithTheirAction) {
    Primary copies;
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    QSignalSpy opened(&copies.first, &SingleInstance::openRequested);
    // Blanks, quotes, a line break, a percent sign and bytes that are not UTF-8.
    const std::vector<std::filesystem::path> paths = {
        "/home/u/мой файл.txt", "/tmp/a\"b'c $HOME `id`\nnext %41", "/tmp/\xCF\xF0\xE8.enc"};
    EXPECT_TRUE(AskWhileServing(
        [&] { return copies.second.AskPrimaryToOpen(FileAction::Sign, paths, 5000); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 3000));
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(opened[0][0].value<FileAction>(), FileAction::Sign);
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
        [&] { return copies.second.AskPrimaryToOpen(FileAction::Encrypt, paths, 5000); }));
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

// The socket is the owner's alone; should its mode ever let others in, the running copy still
// hears no other user. Needs root to speak as another user.
TEST(SingleInstance, AnotherUserIsNotHeardEvenThroughAnOpenSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    Primary copies;
    QSignalSpy raised(&copies.first, &SingleInstance::raiseRequested);
    const QString socketPath = copies.first.SocketPath();
    QFile::setPermissions(copies.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ExeOther);
    QFile::setPermissions(socketPath, QFileDevice::Permissions(0x7777));
    const char* script =
        "import os, socket, sys\n"
        "os.setgid(65534); os.setuid(65534)\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.connect(sys.argv[1])\n"
        "s.sendall(b'raise\\n')\n"
        "s.settimeout(5)\n"
        "try:\n"
        "    said = s.recv(16)\n"
        "except ConnectionResetError:\n"
        "    said = b''\n"
        "sys.stdout.write('connected, answered %r' % said)\n";
    QProcess stranger;
    stranger.start("python3", {"-c", script, socketPath});
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QProcess::NotRunning; }, 10000));
    const QByteArray said = stranger.readAllStandardOutput();
    EXPECT_EQ(said, "connected, answered b''") << stranger.readAllStandardError().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(raised.count(), 0);
}

TEST(SingleInstance, NobodyAnswersWhenNoCopyRuns) {
    QTemporaryDir dir;
    SingleInstance alone("VORN XP", dir.path());
    EXPECT_FALSE(alone.AskPrimaryToRaise(300));
    EXPECT_FALSE(alone.AskPrimaryToOpen(FileAction::Encrypt, {"/tmp/x"}, 300));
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
