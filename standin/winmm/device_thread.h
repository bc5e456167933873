// The one thread that makes every ALSA call. A sound server that hangs
// (stopped, or stuck) keeps its client plugin waiting inside libasound with
// no time limit: in the open, in a write, in the drain. Made on a thread of
// their own, those calls can be waited for with a bound, and the caller
// goes on when the bound has passed. Tasks run one after the other, in the
// order they were given, so the device is never used from two threads and a
// task given after a stuck one waits for it.
#pragma once

#include <chrono>
#include <functional>

namespace standin {

using DeviceClock = std::chrono::steady_clock;

// How much longer than its own length a sound may take before it is given
// up: an open that has not answered by then, or a write or drain that
// waits that much beyond the time the sound needs to play.
inline constexpr std::chrono::milliseconds SoundMargin{2000};

// Runs the task on the device thread and waits for it until `deadline`:
// true when it has ended by then. Otherwise it is left to run to its end
// there, or, if it has not begun yet, it never begins: a task that has not
// started by its deadline is dropped.
bool RunOnDeviceThread(std::function<void()> task, DeviceClock::time_point deadline);

// As RunOnDeviceThread, but the task is never dropped: one that has not
// ended by the deadline still runs, however late. For what must happen to
// a device once it is open, its close.
bool FinishOnDeviceThread(std::function<void()> task, DeviceClock::time_point deadline);

// Gives the device thread a task that is never dropped, and returns at once.
void QueueOnDeviceThread(std::function<void()> task);

// Waits until every task given so far has ended or been dropped, or the
// deadline has passed; true when the thread is idle.
bool DeviceThreadIdleBy(DeviceClock::time_point deadline);

}  // namespace standin
