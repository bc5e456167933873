// Preloaded into the program beside libfaketime, which moves the wall
// clock but leaves CLOCK_BOOTTIME alone: a suspend also moves the boot
// clock on while the monotonic clock stands still. The file named by
// BOOT_CLOCK_SLEPT_FILE holds the milliseconds slept so far; the boot
// clock reads that much ahead, and timers on it come due as the kernel's
// do after a wake: at once if their moment passed in the sleep, else at it.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

using Ns = std::int64_t;

Ns ToNs(const timespec& t) { return Ns{t.tv_sec} * 1000000000 + t.tv_nsec; }

timespec ToTimespec(Ns ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    return t;
}

bool IsBootClock(clockid_t clock) { return clock == CLOCK_BOOTTIME || clock == CLOCK_BOOTTIME_ALARM; }

// Past every other preload, libfaketime too.
Ns RealBootNs() {
    timespec t{};
    syscall(SYS_clock_gettime, CLOCK_BOOTTIME, &t);
    return ToNs(t);
}

Ns SleptNs() {
    static const char* path = std::getenv("BOOT_CLOCK_SLEPT_FILE");
    if (path == nullptr) return 0;
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) return 0;
    long long ms = 0;
    const int read = std::fscanf(file, "%lld", &ms);
    std::fclose(file);
    return read == 1 ? Ns{ms} * 1000000 : 0;
}

struct Shim {
    std::mutex Lock;
    // Each boot-clock timer: its due moment on the shifted clock, or -1
    // while disarmed.
    std::map<int, Ns> DueNs;
    Ns Slept = SleptNs();
    bool Watching = false;
    int (*RealSettime)(int, int, const itimerspec*, itimerspec*) =
        reinterpret_cast<int (*)(int, int, const itimerspec*, itimerspec*)>(dlsym(RTLD_NEXT, "timerfd_settime"));
    int (*RealCreate)(clockid_t, int) = reinterpret_cast<int (*)(clockid_t, int)>(dlsym(RTLD_NEXT, "timerfd_create"));
    int (*RealGettime)(clockid_t,
                       timespec*) = reinterpret_cast<int (*)(clockid_t, timespec*)>(dlsym(RTLD_NEXT, "clock_gettime"));
};

Shim& State() {
    static auto* shim = new Shim;
    return *shim;
}

// With the lock held.
void ArmReal(Shim& s, int fd, Ns due) {
    Ns left = due - (RealBootNs() + s.Slept);
    if (left < 1) left = 1;
    itimerspec timer{};
    timer.it_value = ToTimespec(left);
    s.RealSettime(fd, 0, &timer, nullptr);
}

// With the lock held. The test's sleep comes as a change of the file, read
// by every reading of the clock and setting of a timer, so that what comes
// after the test's wake (the program's own reading as it is told of it)
// sees the sleep, as after a real one: each armed timer is set anew for
// what is left of it on the shifted clock.
void CatchUp(Shim& s) {
    const Ns slept = SleptNs();
    if (slept == s.Slept) return;
    // Those that came due before the sleep have rung already.
    const Ns before = RealBootNs() + s.Slept;
    s.Slept = slept;
    for (const auto& [fd, due] : s.DueNs)
        if (due > before) ArmReal(s, fd, due);
}

// And for timers that wait while nothing reads the clock.
void* Watch(void*) {
    Shim& s = State();
    for (;;) {
        usleep(20000);
        std::lock_guard guard(s.Lock);
        CatchUp(s);
    }
    return nullptr;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* time) {
    Shim& s = State();
    if (!IsBootClock(clock)) return s.RealGettime(clock, time);
    std::lock_guard guard(s.Lock);
    CatchUp(s);
    *time = ToTimespec(RealBootNs() + s.Slept);
    return 0;
}

int timerfd_create(clockid_t clock, int flags) {
    Shim& s = State();
    const int fd = s.RealCreate(clock, flags);
    if (fd < 0 || !IsBootClock(clock)) return fd;
    std::lock_guard guard(s.Lock);
    s.DueNs.erase(fd);
    if (!s.Watching) {
        pthread_t thread;
        s.Watching = pthread_create(&thread, nullptr, Watch, nullptr) == 0;
        if (s.Watching) pthread_detach(thread);
    }
    s.DueNs[fd] = -1;
    return fd;
}

// One-shot timers only, as the program sets them.
int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) {
    Shim& s = State();
    std::unique_lock guard(s.Lock);
    const auto found = s.DueNs.find(fd);
    if (found == s.DueNs.end() || value == nullptr) {
        guard.unlock();
        return s.RealSettime(fd, flags, value, old);
    }
    if (value->it_value.tv_sec == 0 && value->it_value.tv_nsec == 0) {
        found->second = -1;
        return s.RealSettime(fd, flags, value, old);
    }
    CatchUp(s);
    const Ns given = ToNs(value->it_value);
    found->second = (flags & TFD_TIMER_ABSTIME) != 0 ? given : RealBootNs() + s.Slept + given;
    ArmReal(s, fd, found->second);
    return 0;
}
}
