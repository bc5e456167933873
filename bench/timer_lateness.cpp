// How late the stand-in's timers fire on the host's clock: SetTimer, then
// GetMessageA until the WM_TIMER arrives, many times per interval. Prints one
// line per interval: interval, runs, min, median, 90th percentile and max of
// the lateness in ms, and how many came early.
//
//   timer_lateness [RUNS]      (runs per interval; the long ones get fewer)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "standin/host/platform_start.h"
#include "win32.h"

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Lateness of one timer of the given interval, in ms.
double OneTimer(UINT interval) {
    const double armed = NowMs();
    const UINT_PTR id = SetTimer(nullptr, 0, interval, nullptr);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        if (msg.message == WM_TIMER && msg.wParam == id) break;
    const double late = NowMs() - armed - interval;
    KillTimer(nullptr, id);
    return late;
}

double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    standin::StartPlatform(1, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    std::printf("interval_ms runs min_ms median_ms p90_ms max_ms early\n");
    for (const UINT interval : {10u, 20u, 50u, 100u, 250u, 1000u, 5000u}) {
        const int count = interval >= 1000 ? std::max(1, runs * 100 / static_cast<int>(interval)) : runs;
        std::vector<double> late;
        for (int i = 0; i < count; ++i) late.push_back(OneTimer(interval));
        std::sort(late.begin(), late.end());
        const auto early = std::count_if(late.begin(), late.end(), [](double l) { return l < 0; });
        std::printf("%u %d %.3f %.3f %.3f %.3f %ld\n", interval, count, late.front(), Quantile(late, 0.5),
                    Quantile(late, 0.9), late.back(), static_cast<long>(early));
        std::fflush(stdout);
    }
    return 0;
}
