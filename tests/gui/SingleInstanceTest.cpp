// One copy per user: the second start is told apart and raises the first.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/gui/SingleInstance.h"

namespace vorn::platform {
namespace {

TEST(SingleInstance, SecondCopyIsToldApartAndRaisesTheFirst) {
    QTemporaryDir dir;
    SingleInstance first("VORN XP", dir.path());
    ASSERT_TRUE(first.TryBecomePrimary());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second("VORN XP", dir.path());
    EXPECT_FALSE(second.TryBecomePrimary());
    // The socket round trip needs the first copy's event loop, so ask from a thread-free
    // helper: connect, write, and let the loop deliver.
    EXPECT_TRUE(second.AskPrimaryToRaise(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));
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
