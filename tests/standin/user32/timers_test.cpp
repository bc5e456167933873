// Timers on the test clock.
#include <QCoreApplication>
#include <QKeyEvent>

#include <gmock/gmock.h>

#include <chrono>
#include <ctime>

#include "standin/user32/keyboard.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"
#include "queue_fixture.h"

namespace {

using ::testing::ElementsAre;

// The clock moves only through AdvanceTime, and ProcessPendingMessages then turns due timers into
// WM_TIMER. The five minutes are split as 299999 + 1 to pin the boundary: one millisecond early
// gives no message, the exact due time gives one.
TEST_F(QueueTest, ATimerRepeatsOnTheTestClockUntilKilled) {
    EXPECT_EQ(SetTimer(Frame, 2, 300000, nullptr), 2u);
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 300000);
    seam::AdvanceTime(299999);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(TimerIds().empty());
    seam::AdvanceTime(1);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    seam::AdvanceTime(300000);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u, 2u));
    // The first kill finds the timer and the second does not, so the result tells whether a timer
    // was removed. Two further intervals then pass without adding to the two ids collected so far.
    EXPECT_EQ(KillTimer(Frame, 2), TRUE);
    EXPECT_EQ(KillTimer(Frame, 2), FALSE);
    seam::AdvanceTime(600000);
    seam::ProcessPendingMessages();
    EXPECT_EQ(TimerIds().size(), 2u);
    EXPECT_EQ(KillTimer(Frame, 7), FALSE);
}

TEST_F(QueueTest, SettingTheSameTimerAgainCountsAnewFromNow) {
    SetTimer(Frame, 2, 1000, nullptr);
    seam::AdvanceTime(600);
    // Setting id 2 again replaces the running timer and restarts its count. At 1200 ms in total
    // only 600 have passed since then, so nothing is due; 400 more complete the new 1000.
    SetTimer(Frame, 2, 1000, nullptr);
    ASSERT_EQ(seam::Timers().size(), 1u);
    seam::AdvanceTime(600);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(TimerIds().empty());
    seam::AdvanceTime(400);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    // Other ids and other windows are other timers.
    HWND other = CreateFrame();
    SetTimer(Frame, 3, 1000, nullptr);
    SetTimer(other, 2, 1000, nullptr);
    EXPECT_EQ(seam::Timers().size(), 3u);
}

TEST_F(QueueTest, TheIntervalIsClampedToTenMsAndTwoToTheThirtyFirstLessOne) {
    struct Case {
        UINT Requested, Interval;
    };
    const Case cases[] = {{0, 10},           {5, 10},          {10, 10}, {1234, 1234}, {0x7FFFFFFF, 0x7FFFFFFF},
                          {0x80000000, 0x7FFFFFFF}, {0xFFFFFFFF, 0x7FFFFFFF}};
    // Reusing id 2 replaces the timer on each round, so the list stays at one entry and index 0 is
    // the case at hand.
    for (const Case& c : cases) {
        SetTimer(Frame, 2, c.Requested, nullptr);
        ASSERT_EQ(seam::Timers().size(), 1u);
        EXPECT_EQ(seam::Timers()[0].IntervalMs, c.Interval) << c.Requested;
        EXPECT_EQ(seam::Timers()[0].MsUntilDue, static_cast<std::int64_t>(c.Interval));
    }
    // The log keeps the requested 0xFFFFFFFF, not the 0x7FFFFFFF the timer really runs with.
    EXPECT_EQ(seam::CallLog().back(), "SetTimer TestFrame 2 4294967295") << "logged as passed";
}

TEST_F(QueueTest, ALateTimerGivesOneMessageAndIsCountedFromThen) {
    SetTimer(Frame, 2, 100, nullptr);
    // Ten intervals of 100 ms fit into 1050, yet one message comes. The next is due 100 ms after
    // this delivery, at 1150; counting on from the old schedule would leave 50.
    seam::AdvanceTime(1050);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 100);
}

TEST_F(QueueTest, ATimerWaitsForThePostedMessages) {
    SetTimer(Frame, 2, 100, nullptr);
    seam::AdvanceTime(100);
    // The timer is due before the first WM_USER is posted, and the chain 1, 2, 3 keeps refilling
    // the queue while it is being emptied. WM_TIMER still comes last, so messages posted during
    // processing also go ahead of it.
    Answer() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Each posted message posts the next, three in all.
        if (message == WM_USER && wParam < 3) PostMessageA(hwnd, WM_USER, wParam + 1, 0);
        return std::nullopt;
    };
    PostMessageA(Frame, WM_USER, 1, 0);
    seam::ProcessPendingMessages();
    std::vector<UINT> order;
    for (const auto& m : Received())
        if (m.Message == WM_USER || m.Message == WM_TIMER) order.push_back(m.Message);
    EXPECT_THAT(order, ElementsAre(WM_USER, WM_USER, WM_USER, WM_TIMER));
}

TEST_F(QueueTest, ATimerWithACallbackCallsItInsteadOfTheWindow) {
    // A lambda without captures is needed to convert to TIMERPROC, so the ids go into a static. It
    // outlives the test body, hence the clear before use.
    static std::vector<UINT_PTR> called;
    called.clear();
    const TIMERPROC callback = [](HWND, UINT, UINT_PTR id, DWORD) { called.push_back(id); };
    SetTimer(Frame, 5, 50, callback);
    // Without a window the requested id 0 is not kept: the call returns an id of its own choosing,
    // which the callback later receives.
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, callback);
    EXPECT_NE(threadTimer, 0u);
    seam::AdvanceTime(50);
    seam::ProcessPendingMessages();
    EXPECT_THAT(called, ElementsAre(5u, threadTimer));
    EXPECT_TRUE(TimerIds().empty());
}

}  // namespace
