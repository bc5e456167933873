// The thread that makes the ALSA calls: a call that hangs holds only it,
// the caller goes on at its bound, and what was given after the hang runs
// in order once it is over, or not at all when nobody wants it any more.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standin/winmm/device_thread.h"

namespace {

using standin::DeviceClock;
using namespace std::chrono_literals;

// A call that hangs until the test lets it go, at the latest as the test
// ends, which waits for the thread to be done with it.
class Hang {
public:
    ~Hang() {
        Release();
        standin::DeviceThreadIdleBy(DeviceClock::now() + std::chrono::seconds(30));
    }
    void Wait() {
        std::unique_lock hold(lock_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return released_; });
    }
    bool Entered(std::chrono::seconds within) {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, within, [this] { return entered_; });
    }
    void Release() {
        const std::lock_guard hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

struct Ran {
    std::mutex Lock;
    std::vector<std::string> Names;
    std::thread::id Thread;
    void Add(const char* name) {
        const std::lock_guard hold(Lock);
        Names.emplace_back(name);
        Thread = std::this_thread::get_id();
    }
};

TEST(DeviceThreadTest, AnswersInTimeOnAThreadOfItsOwn) {
    Ran ran;
    EXPECT_TRUE(standin::RunOnDeviceThread([&] { ran.Add("quick"); }, DeviceClock::now() + 30s));
    EXPECT_EQ(ran.Names, std::vector<std::string>{"quick"});
    EXPECT_NE(ran.Thread, std::this_thread::get_id());
}

TEST(DeviceThreadTest, AHangingCallIsLeftAtItsBoundAndWhatComesAfterItRunsInOrderOrNotAtAll) {
    Ran ran;
    Hang hang;
    const auto start = DeviceClock::now();
    EXPECT_FALSE(standin::RunOnDeviceThread([&] { hang.Wait(); ran.Add("hung"); }, start + 300ms));
    EXPECT_GE(DeviceClock::now() - start, 300ms);
    ASSERT_TRUE(hang.Entered(30s)) << "the call never began";

    // Behind the hang: a call given up on is dropped, a close is kept, and
    // a call given no wait runs in its turn.
    const auto behind = DeviceClock::now();
    EXPECT_FALSE(standin::RunOnDeviceThread([&] { ran.Add("dropped"); }, behind + 100ms));
    EXPECT_GE(DeviceClock::now() - behind, 100ms);
    EXPECT_FALSE(standin::FinishOnDeviceThread([&] { ran.Add("closed"); }, DeviceClock::now() + 100ms));
    standin::QueueOnDeviceThread([&] { ran.Add("queued"); });
    EXPECT_FALSE(standin::DeviceThreadIdleBy(DeviceClock::now() + 100ms));

    hang.Release();
    EXPECT_TRUE(standin::DeviceThreadIdleBy(DeviceClock::now() + 30s)) << "the thread did not come back";
    {
        const std::lock_guard hold(ran.Lock);
        EXPECT_EQ(ran.Names, (std::vector<std::string>{"hung", "closed", "queued"}));
    }
    // And it answers again.
    EXPECT_TRUE(standin::RunOnDeviceThread([&] { ran.Add("after"); }, DeviceClock::now() + 30s));
    EXPECT_EQ(ran.Names.back(), "after");
}

}  // namespace
