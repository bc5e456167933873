// The message queue: the quit message, a GetMessageA that sleeps until
// the next timer is due, and registered messages.
#include <QCoreApplication>
#include <QKeyEvent>

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <vector>
#include <ctime>

#include "standin/kernel32/clock.h"
#include "standin/user32/keyboard.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"
#include "queue_fixture.h"

namespace {

using ::testing::ElementsAre;

TEST_F(QueueTest, TheQuitComesAfterPostedMessagesAndBeforeInputAndTimers) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    SetTimer(Frame, 2, 10, nullptr);
    seam::AdvanceTime(10);
    PostMessageA(Frame, WM_USER, 1, 0);
    PostQuitMessage(3);
    PostMessageA(Frame, WM_USER, 2, 0);
    EXPECT_TRUE(seam::QuitPosted());
    EXPECT_EQ(seam::QuitExitCode(), 3);

    EXPECT_FALSE(seam::ProcessPendingMessages()) << "the quit stays for the loop";
    EXPECT_EQ(ReceivedOf(WM_USER).size(), 2u);
    EXPECT_TRUE(TimerIds().empty());

    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    // Once taken, the loop would go on to the rest.
    EXPECT_TRUE(seam::ProcessPendingMessages());
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    EXPECT_TRUE(seam::QuitPosted());
}

TEST_F(QueueTest, GetMessageSleepsUntilTheTimerIsDue) {
    seam::UseRealClock();
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto cpuBefore = threadCpu();
    // Before the timer is set: a busy machine may let time pass in between.
    const auto before = std::chrono::steady_clock::now();
    SetTimer(Frame, 1, 50, nullptr);
    MSG msg{};
    do {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    } while (msg.message != WM_TIMER);
    const auto waited = std::chrono::steady_clock::now() - before;
    const auto cpu = threadCpu() - cpuBefore;
    EXPECT_EQ(msg.hwnd, Frame);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    // Asleep, not spinning: the thread used a small part of the wait.
    EXPECT_LT(cpu, waited / 4);
}

// Without logind nobody says the machine slept: the loop sees it from the
// tick count, which ran on while the timers' clock stood still.
TEST_F(QueueTest, AnUnannouncedSleepIsReportedOnceByTheNextFetch) {
    // Every power event up to a second marker, posted once the first is out.
    const auto powerEvents = [this] {
        std::vector<WPARAM> events;
        PostMessageA(Frame, WM_USER, 1, 0);
        for (;;) {
            MSG msg{};
            EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
            if (msg.message == WM_POWERBROADCAST) events.push_back(msg.wParam);
            if (msg.message == WM_USER && msg.wParam == 1) PostMessageA(Frame, WM_USER, 2, 0);
            if (msg.message == WM_USER && msg.wParam == 2) return events;
        }
    };
    const std::vector<WPARAM> resume{PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND};
    struct Case {
        const char* Name;
        std::function<void()> Asleep;
        std::vector<WPARAM> Events;
    };
    const Case cases[] = {
        {"two minutes, unannounced", [] { standin::SleepTestClock(120000); }, resume},
        {"under the clocks' wobble", [] { standin::SleepTestClock(100); }, {}},
        {"logind's wake, heard already", [] { seam::SleepAndResume(5000); }, resume},
        {"the time passing awake", [] { seam::AdvanceTime(120000); }, {}},
    };
    for (const Case& c : cases) {
        c.Asleep();
        EXPECT_EQ(powerEvents(), c.Events) << c.Name;
    }
}

TEST_F(QueueTest, RegisteredMessagesAreOneNumberForOneNameInAnyCase) {
    const UINT taskbar = RegisterWindowMessageA("TaskbarCreated");
    const UINT other = RegisterWindowMessageA("SomeOtherMessage");
    for (UINT number : {taskbar, other}) {
        EXPECT_GE(number, 0xC000u);
        EXPECT_LE(number, 0xFFFFu);
    }
    EXPECT_NE(taskbar, other);
    EXPECT_EQ(RegisterWindowMessageA("TaskbarCreated"), taskbar);
    EXPECT_EQ(RegisterWindowMessageA("TASKBARcreated"), taskbar);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);

    // Delivered like any other message.
    PostMessageA(Frame, taskbar, 0, 0);
    seam::ProcessPendingMessages();
    EXPECT_EQ(ReceivedOf(taskbar).size(), 1u);

    // Kept across a reset, as the platform keeps them for the session.
    seam::Reset();
    EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), taskbar);
}

}  // namespace
