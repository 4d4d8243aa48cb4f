// The wait window and long work off the UI thread behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "GuiTestSupport.h"
#include "gui/BackgroundTask.h"
#include "gui/BusyBar.h"
#include "gui/WaitWindow.h"
#include "gui/WidgetUserInterface.h"

namespace vorn::platform {
namespace {

using test::Child;

// The title, window flags and three-line label are set when the window is built, so they are
// checked before any ShowWait. The label is expected to be disabled and centred horizontally.
TEST(WaitWindow, ShowsThreeLinesAlwaysOnTopAndHideRestoresTheCursor) {
    WaitWindow wait;
    EXPECT_EQ(wait.objectName(), "WaitWindow");
    EXPECT_EQ(wait.windowTitle(), "Пожалуйста подождите");
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(wait.windowFlags() & Qt::WindowCloseButtonHint);
    auto* lines = Child<QLabel>(&wait, "messageLabel");
    EXPECT_EQ(lines->text(), "Идет обработка запроса...\nДождитесь завершения\nтекущего процесса.");
    EXPECT_FALSE(lines->isEnabled());
    EXPECT_TRUE(lines->alignment() & Qt::AlignHCenter);

    // ShowWait is expected to show the window and also push a wait cursor onto the application's
    // override-cursor stack, so that stack must be non-empty right after.
    wait.ShowWait();
    EXPECT_TRUE(wait.isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Straight after, with no message processed in between.
    wait.HideWait();
    // A null override cursor on the next line shows that HideWait popped exactly the one cursor
    // ShowWait pushed, with nothing left stacked.
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A second HideWait only puts the cursor right, and must not take someone else's.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    wait.HideWait();
    // The cross cursor pushed just above is still in place, so the repeated HideWait restored
    // nothing it had not pushed itself.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Pops the cross cursor so the next test starts with an empty override stack.
    QApplication::restoreOverrideCursor();
}

// qWaitFor spins the event loop for up to 2000 ms. The bar's position can only grow during that
// wait if the shown window drives it from events, and a bar that never moves fails when the
// timeout runs out.
TEST(WaitWindow, BusyBarMovesWhileShown) {
    WaitWindow wait;
    wait.ShowWait();
    auto* bar = Child<BusyBar>(&wait, "busyBar");
    const double start = bar->Position();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->Position() > start; }, 2000));
    wait.HideWait();
}

// The work cannot finish until the UI thread has seen the window with a progress line. That proves
// Run keeps the event loop turning while the work runs on another thread.
TEST(BackgroundTask, RunsOffTheUiThreadAndReportsProgress) {
    WaitWindow wait;
    const auto uiThread = std::this_thread::get_id();
    // release is written by the UI-thread timer and read by the worker, so it is atomic. sawWindow
    // is touched only on the UI thread and is read after Run returns.
    std::atomic<bool> release{false};
    bool sawWindow = false;
    auto* line = Child<QLabel>(&wait, "progressLabel");
    // Every 20 ms the probe looks for the visible window whose progress line has the word joining
    // done and total. Once it sees it, it lets the worker finish.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (wait.isVisible() && line->isVisible() && line->text().contains("из")) {
            sawWindow = true;
            release = true;
        }
    });
    probe.start(20);
    const int result = BackgroundTask::Run(wait, [&](TaskProgress& progress) {
        EXPECT_NE(std::this_thread::get_id(), uiThread);
        // Reports 5,000,000 of 10,000,000 from the worker thread. The label has to pick this up on
        // the UI thread before the probe can fire.
        progress(5'000'000, 10'000'000);
        // Waits at most 500 × 10 ms = 5 s. A window that never appears therefore ends the work
        // with sawWindow still false, rather than hanging the test.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 42;
    });
    // Run hands back the work's own return value.
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // IsRunning is static, so the busy state must be cleared on return or every later Run would be
    // refused.
    EXPECT_FALSE(BackgroundTask::IsRunning());
}

// An exception thrown in the work must come out of Run on the calling thread, and only after the
// window, the cursor and the busy state are all reset.
TEST(BackgroundTask, FailureIsRethrownWithTheWindowHidden) {
    WaitWindow wait;
    EXPECT_THROW(BackgroundTask::Run(
                     wait, [](TaskProgress&) -> void { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(BackgroundTask::IsRunning());
}

// Run is given true as its third argument. The test relies on the window then offering a visible,
// enabled cancel button, which the timer clicks as soon as it finds one.
TEST(BackgroundTask, CancelReachesTheWorkAndASecondRunIsRefused) {
    WaitWindow wait;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* cancel = wait.findChild<QPushButton*>("cancelButton");
        if (cancel && cancel->isVisible() && cancel->isEnabled())
            cancel->click();
    });
    press.start(20);
    bool nestedRefused = false;
    const bool stopped = BackgroundTask::Run(
        wait,
        [&](TaskProgress& progress) {
            // Up to 1000 steps of 5 ms each, about 5 s. Returning true on the first refused
            // progress call is what makes stopped true; running to the end returns false and fails
            // the check.
            for (int i = 0; i < 1000; ++i) {
                if (!progress(i, 1000))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        },
        true);
    EXPECT_TRUE(stopped);
    // While one runs, another is refused rather than sharing the window.
    BackgroundTask::Run(wait, [&](TaskProgress&) {
        // BlockingQueuedConnection makes the worker wait until the lambda has run on qApp's
        // thread, so the outer task cannot end before the nested attempt. This only returns if the
        // UI thread keeps handling events during Run.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                try {
                    BackgroundTask::Run(wait, [](TaskProgress&) {});
                } catch (const std::logic_error&) {
                    nestedRefused = true;
                }
            },
            Qt::BlockingQueuedConnection);
    });
    EXPECT_TRUE(nestedRefused);
}

// Feeds progress snapshots straight to the window, with no task running, to pin down the exact
// text shown for each unit.
TEST(WaitWindow, ShowsEachUnitWithItsOwnFiguresAndTheStage) {
    WaitWindow wait;
    wait.ShowWait();
    auto* line = Child<QLabel>(&wait, "progressLabel");
    auto* stage = Child<QLabel>(&wait, "stageLabel");
    struct Case {
        ProgressUnit unit;
        std::uint64_t done, total;
        QString expected;
    };
    // Bytes and Megabytes give the same text for the same size in MB: 25,000,000 bytes shows as
    // 25.0 MB. A zero total drops the "of total" part, as in the 7 MB and 40-entry rows.
    const Case cases[] = {
        {ProgressUnit::Bytes, 25'000'000, 50'000'000, "25.0 из 50.0 МБ"},
        {ProgressUnit::Megabytes, 25, 50, "25.0 из 50.0 МБ"},
        {ProgressUnit::Megabytes, 7, 0, "7.0 МБ"},
        {ProgressUnit::Files, 3, 12, "файлов: 3 из 12"},
        {ProgressUnit::Entries, 40, 0, "элементов: 40"},
    };
    for (const Case& c : cases) {
        TaskProgress progress;
        progress.SetStage("Шифрование", c.unit);
        progress.Report(c.done, c.total);
        wait.Show(progress.Read());
        // startsWith leaves room for more text after the figures.
        EXPECT_TRUE(line->text().startsWith(c.expected)) << line->text();
        EXPECT_EQ(stage->text(), "Шифрование");
        EXPECT_FALSE(stage->isHidden());
    }
    wait.HideWait();
    // The stage line is expected to be hidden again once the wait window is hidden.
    EXPECT_TRUE(stage->isHidden());
}

// SetStage is expected to clear the figures and raise a stage count. A copy taken as a
// service::Progress must still see a cancel requested on the original.
TEST(TaskProgress, ANewStageStartsItsFiguresAfreshAndCancelIsHeard) {
    TaskProgress progress;
    progress.SetStage("Упаковка", ProgressUnit::Entries);
    EXPECT_TRUE(progress.Report(5, 10));
    progress.SetStage("Проверка", ProgressUnit::Bytes);
    const auto state = progress.Read();
    EXPECT_EQ(state.stage, "Проверка");
    // Nothing has been reported in the new stage yet, even though the stage before it reported 5
    // of 10.
    EXPECT_FALSE(state.reported);
    EXPECT_EQ(state.done, 0u);
    // SetStage has been called twice so far, so the count is 2, which means counting starts at 1.
    EXPECT_EQ(state.stageNumber, 2u);
    // The conversion yields a plain callback. The cancel requested on progress afterwards reaching
    // it shows the two share their cancel state.
    const service::Progress callback = progress;
    progress.RequestCancel();
    EXPECT_FALSE(callback(1, 2));
    // The refused call still records its figure: done is 1 even though callback returned false.
    EXPECT_EQ(progress.Read().done, 1u);
}

// A message box raised from inside the work must be parented to the wait window and carry the
// stay-on-top flag too, so it is not left beneath that window.
TEST(BackgroundTask, AMessageFromTheWorkIsOwnedByTheWaitWindow) {
    WaitWindow wait;
    WidgetUserInterface ui;
    QWidget* owner = nullptr;
    bool onTop = false;
    // The wait window is itself the active modal window until the box comes up, so look for
    // the box by its kind rather than for whatever is modal.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            owner = box->parentWidget();
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            // Accepting closes the box, which lets ui.Message return on the worker so Run can
            // finish.
            box->accept();
        }
    });
    // Polls every 10 ms, because the box appears only once the work calls Message.
    answer.start(10);
    BackgroundTask::Run(wait, [&](TaskProgress&) { ui.Message("Диск заполнен"); });
    EXPECT_EQ(owner, &wait);
    EXPECT_TRUE(onTop);
}

}  // namespace
}  // namespace vorn::platform
