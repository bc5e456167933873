// The program's one record of program-wide variables.
#pragma once

#include <cstdint>

#include "countdown/contract.h"
#include "platform.h"

struct ProgramState {
    HWND MainWindow = nullptr;
    HWND InputField = nullptr;
    HWND StartButton = nullptr;
    HWND StatusLabel = nullptr;
    HWND RemainingLabel = nullptr;
    HFONT LabelFont = nullptr;

    bool CountdownRunning = false;
    bool WindowShown = false;
    bool ErrorShown = false;
    // The countdown's timer is armed, so its icon belongs in the
    // notification area: from an accepted start until the alarm or the end.
    bool TrayIconWanted = false;
    // The number the shell's "TaskbarCreated" message is registered under.
    UINT TaskbarCreatedMessage = 0;

    std::int32_t StartTimeMs = 0;
    std::int32_t DurationMs = 0;
    // Days since 1601-01-01 of the clock reading the countdown started at,
    // so that a countdown longer than a day still knows how long it has run.
    std::int32_t StartDay = 0;
    // The tick count at the start: it runs on through sleep and is not
    // moved when the clock or the time zone is set.
    DWORD StartTicks = 0;

    // The first command-line argument, allocated to its length; empty or
    // null for none.
    char* SoundFile = nullptr;
    WNDPROC PreviousInputProc = nullptr;

    NOTIFYICONDATAA TrayIconRecord{};
    WNDCLASSEXA MainWindowClass{
        sizeof(WNDCLASSEXA),
        CS_VREDRAW | CS_HREDRAW,
        nullptr,
        0,
        0,
        nullptr,
        nullptr,
        nullptr,
        // A small value is a system colour index plus one: COLOR_INACTIVEBORDER.
        reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_INACTIVEBORDER + 1)),
        nullptr,
        MainWindowClassName,
        nullptr,
    };
};

extern ProgramState Program;

// Milliseconds since local midnight of one clock reading, whole seconds.
std::int32_t TimeOfDayMs(const SYSTEMTIME& time);

// Sets a control's text, as every text of the program is set.
void SetControlText(HWND control, const char* text);

// Days since 1601-01-01 of a clock reading's date.
std::int32_t DayNumber(const SYSTEMTIME& time);

// How long the countdown has run by this clock reading. Whole days come
// from the dates, so a countdown longer than a day is not a day short.
std::int64_t ElapsedMs(const SYSTEMTIME& now);

// How long the countdown has run by the tick count, to the millisecond.
// The unsigned difference holds across the count's wrap, for 49 days.
std::uint32_t TickElapsedMs();

// The clock's whole seconds, as the remaining time has always been told,
// unless the clock was set, its zone changed or the machine slept: then
// it parts from the tick count, and the tick count is right.
std::int64_t CountdownElapsedMs(const SYSTEMTIME& now);
