// A reading of the local clock in December 2026, as GetLocalTime fills it.
#pragma once

#include "platform.h"

inline SYSTEMTIME ClockReading(WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds = 0) {
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = milliseconds;
    return time;
}
