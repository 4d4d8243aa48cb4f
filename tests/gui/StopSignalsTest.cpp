// The session's stop signals arrive as an event on the UI thread, and are given back after.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "gui/StopSignals.h"

namespace vorn::platform {
namespace {

sighandler_t HandlerOf(int signalNumber) {
    struct sigaction now {};
    sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

TEST(StopSignalsTest, EachSignalBecomesOneRequestAndTheOldHandlersComeBack) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signalNumber);
        const sighandler_t before = HandlerOf(signalNumber);
        {
            StopSignals stops;
            QSignalSpy requests(&stops, &StopSignals::stopRequested);
            ASSERT_EQ(::raise(signalNumber), 0);  // would end the test program if not caught
            for (int i = 0; i < 500 && requests.isEmpty(); ++i)
                QTest::qWait(10);
            ASSERT_EQ(requests.count(), 1);
            EXPECT_EQ(requests.at(0).at(0).toInt(), signalNumber);
            // Once seen, the next one of its kind ends the program at once.
            EXPECT_EQ(HandlerOf(signalNumber), SIG_DFL);
        }
        EXPECT_EQ(HandlerOf(signalNumber), before);
    }
}

TEST(StopSignalsTest, OnlyOneWatcherAtATime) {
    StopSignals first;
    EXPECT_THROW(StopSignals second, std::logic_error);
}

}  // namespace
}  // namespace vorn::platform
