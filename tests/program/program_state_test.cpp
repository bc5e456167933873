// The clock arithmetic every part of the program shares.
#include <gtest/gtest.h>

#include "countdown/countdown.h"
#include "shell/shell.h"
#include "support/clock_reading.h"

namespace {

SYSTEMTIME ClockAt(WORD hour, WORD minute, WORD second, WORD milliseconds = 0) {
    return ClockReading(18, hour, minute, second, milliseconds);
}

// Milliseconds are dropped, not rounded: 14:30:20.999 gives 14 * 3600 + 30 * 60 + 20 = 52220 s,
// thus 52220000 ms.
TEST(TimeOfDay, WholeSecondsSinceMidnight) {
    EXPECT_EQ(TimeOfDayMs(ClockAt(0, 0, 0)), 0);
    EXPECT_EQ(TimeOfDayMs(ClockAt(14, 30, 20, 999)), 52220000);
    EXPECT_EQ(TimeOfDayMs(ClockAt(23, 59, 59, 999)), 86399000);
}

TEST(TimeOfDay, DayNumbersCountCalendarDays) {
    SYSTEMTIME first = ClockAt(0, 0, 0);
    first.wYear = 1601;
    first.wMonth = 1;
    first.wDay = 1;
    // Day 0 is the day from which Windows file times count.
    EXPECT_EQ(DayNumber(first), 0);
    SYSTEMTIME leapDay = ClockAt(0, 0, 0);
    leapDay.wYear = 2024;
    leapDay.wMonth = 2;
    leapDay.wDay = 29;
    SYSTEMTIME nextMarch = leapDay;
    nextMarch.wMonth = 3;
    nextMarch.wDay = 1;
    // The 29th is a day of its own in a leap year, so March begins one day later.
    EXPECT_EQ(DayNumber(nextMarch) - DayNumber(leapDay), 1);
    SYSTEMTIME newYear = ClockAt(0, 0, 0);
    newYear.wYear = 2027;
    newYear.wMonth = 1;
    newYear.wDay = 1;
    // ClockAt stands on the 18th of December: 13 days remain in the month and one more leads into
    // the new year, which makes 14.
    EXPECT_EQ(DayNumber(newYear) - DayNumber(ClockAt(0, 0, 0)), 14);
    // 1970-01-01 is 134,774 days after 1601-01-01.
    SYSTEMTIME epoch = ClockAt(0, 0, 0);
    epoch.wYear = 1970;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    EXPECT_EQ(DayNumber(epoch), 134774);
}

}  // namespace
