#include "countdown/program_state.h"

ProgramState Program;

std::int32_t TimeOfDayMs(const SYSTEMTIME& time) {
    return time.wHour * 3600000 + time.wMinute * 60000 + time.wSecond * 1000;
}

std::int32_t DayNumber(const SYSTEMTIME& time) {
    // Days from the civil date, counted from 1601-01-01 (a day-of-era
    // calculation on the Gregorian calendar's 400-year cycle).
    const int month = time.wMonth;
    const int year = time.wYear - (month <= 2 ? 1 : 0);
    const int era = (year - 1600) / 400;
    const int yearOfEra = year - 1600 - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + time.wDay - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1600-03-01 is day 0 of the era; 1601-01-01 is 306 days later.
    return era * 146097 + dayOfEra - 306;
}

std::int64_t ElapsedMs(const SYSTEMTIME& now) {
    constexpr std::int64_t MsPerDay = 86400000;
    const std::int64_t days = DayNumber(now) - Program.StartDay;
    return days * MsPerDay + TimeOfDayMs(now) - Program.StartTimeMs;
}

std::uint32_t TickElapsedMs() { return GetTickCount() - Program.StartTicks; }

std::int64_t CountdownElapsedMs(const SYSTEMTIME& now) {
    // Whole seconds at both ends part the clock from the ticks by less
    // than a second, the tick count's steps by a few milliseconds more.
    constexpr std::int64_t MostApartMs = 2000;
    const std::int64_t byClock = ElapsedMs(now);
    const std::int64_t byTicks = TickElapsedMs();
    const std::int64_t apart = byClock > byTicks ? byClock - byTicks : byTicks - byClock;
    return apart > MostApartMs ? byTicks : byClock;
}

void SetControlText(HWND control, const char* text) {
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
