#include "winmm/device_thread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace standin {

namespace {

struct Task {
    std::function<void()> Work;
    bool Droppable = false;  // not begun by Deadline, it is not wanted any more
    DeviceClock::time_point Deadline;
    bool Done = false;
};

struct DeviceThread {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::shared_ptr<Task>> Queue;
    bool Busy = false;
    bool Started = false;
    bool Failed = false;  // no thread could be made: tasks run on the caller's

    void Run() {
        std::unique_lock hold(Lock);
        for (;;) {
            Changed.wait(hold, [this] { return !Queue.empty(); });
            const std::shared_ptr<Task> task = std::move(Queue.front());
            Queue.pop_front();
            // Its caller has gone on without it: what it would do is no
            // longer wanted, and what it would open nobody would close.
            if (task->Droppable && DeviceClock::now() >= task->Deadline) {
                task->Done = true;
                Changed.notify_all();
                continue;
            }
            Busy = true;
            hold.unlock();
            task->Work();
            hold.lock();
            Busy = false;
            task->Done = true;
            Changed.notify_all();
        }
    }

    // With the lock held. The thread is made on the first task and kept:
    // it may be stuck in a plugin when the process ends, so it is never
    // joined, and this state, which it uses, is never freed.
    bool Start() {
        if (Started || Failed) return Started;
        try {
            std::thread([this] { Run(); }).detach();
            Started = true;
        } catch (const std::system_error&) {
            Failed = true;
        }
        return Started;
    }
};

DeviceThread& TheThread() {
    static auto* thread = new DeviceThread;
    return *thread;
}

}  // namespace

namespace {

// Without a thread of its own the task runs at once, on the caller's.
bool Give(std::function<void()> work, bool droppable, bool waited, DeviceClock::time_point deadline) {
    auto& thread = TheThread();
    std::unique_lock hold(thread.Lock);
    if (!thread.Start()) {
        hold.unlock();
        work();
        return true;
    }
    auto task = std::make_shared<Task>(Task{std::move(work), droppable, deadline, false});
    thread.Queue.push_back(task);
    thread.Changed.notify_all();
    if (!waited) return false;
    if (thread.Changed.wait_until(hold, deadline, [&] { return task->Done; })) return true;
    // Not begun: taken out, so that it cannot begin after the caller has
    // given up on it.
    if (droppable) std::erase(thread.Queue, task);
    return false;
}

}  // namespace

bool RunOnDeviceThread(std::function<void()> task, DeviceClock::time_point deadline) {
    return Give(std::move(task), true, true, deadline);
}

bool FinishOnDeviceThread(std::function<void()> task, DeviceClock::time_point deadline) {
    return Give(std::move(task), false, true, deadline);
}

void QueueOnDeviceThread(std::function<void()> task) { Give(std::move(task), false, false, {}); }

bool DeviceThreadIdleBy(DeviceClock::time_point deadline) {
    auto& thread = TheThread();
    std::unique_lock hold(thread.Lock);
    return thread.Changed.wait_until(hold, deadline, [&] { return thread.Queue.empty() && !thread.Busy; });
}

}  // namespace standin
