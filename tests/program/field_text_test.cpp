// What a field text means: whole numbers, minutes and clock times, case by
// case.
#include <gtest/gtest.h>

#include <string>

#include "countdown/countdown.h"
#include "shell/shell.h"
#include "support/clock_reading.h"

namespace {

SYSTEMTIME ClockAt(WORD hour, WORD minute, WORD second, WORD milliseconds = 0) {
    return ClockReading(18, hour, minute, second, milliseconds);
}

struct NumberCase {
    const char* Text;
    std::int32_t Value;
    bool IsWholeNumber;
};

TEST(TextToWholeNumber, ReadsDecimalAndHexadecimalAndReportsWhereItFails) {
    const NumberCase cases[] = {
        {"", 0, false},          {"   ", 0, false},       {"-", 0, false},         {"+", 0, false},
        {"$", 0, false},         {"007", 7, true},        {"-0", 0, true},         {"-5", -5, true},
        {"+5", 5, true},         {" 12", 12, true},       {"12 ", 12, false},      {"\t5", 0, false},
        {"$ff", 255, true},      {"$FF", 255, true},      {"-$5", 0, false},       {"1.5", 1, false},
        {"2:3", 2, false},       {"12a", 12, false},      {"$1E", 30, true},       {"$FFFFFFFF", -1, true},
        {"$7fffffff", 2147483647, true},                  {"$1G", 1, false},       {"--5", 0, false},
        {"2147483647", 2147483647, true},                 {"-2147483648", -2147483647 - 1, true},
        {"+-1", 0, false},
    };
    for (const NumberCase& c : cases) {
        const WholeNumber result = TextToWholeNumber(c.Text);
        EXPECT_EQ(result.IsWholeNumber, c.IsWholeNumber) << '"' << c.Text << '"';
        EXPECT_EQ(result.Value, c.Value) << '"' << c.Text << '"';
    }
    // Out of range is no number, whatever value comes with it.
    EXPECT_FALSE(TextToWholeNumber("2147483648").IsWholeNumber);
    EXPECT_FALSE(TextToWholeNumber("-2147483649").IsWholeNumber);
}

struct StartCase {
    const char* FieldText;
    bool Accepted;
    std::int32_t LengthMs;
};

TEST(CountdownLength, MinutesAndClockTimesAtTheSameMoment) {
    const SYSTEMTIME now = ClockAt(14, 30, 20);
    // Longer than any field text, as a caller other than the field may pass.
    const std::string longHour = std::string(600, '0') + "15:00";
    // "24:60" and the '$' of "$1E" are accepted on purpose (see field_text.cpp).
    const StartCase cases[] = {
        {"5", true, 300000},          {"0", true, 0},                {"007", true, 420000},
        {"90", true, 5400000},        {"35791", true, 2147460000},   {"000000000", true, 0},
        {"15:00", true, 1780000},     {"15.00", true, 1780000},      {"9:5", true, 66880000},
        {"8:15", true, 63880000},     {"14:30", true, 86380000},     {"24:00", true, 34180000},
        {"24:60", true, 37780000},    {":30", true, 35980000},       {"15:", true, 1780000},
        {":", true, 34180000},        {"1.5", true, 38080000},       {"1:2:3", true, 37900000},
        {"1.5:20", true, 38980000},   {" 5", true, 300000},          {"+5", true, 300000},
        {"$1E", true, 1800000},       {"25:00", false, 0},           {"12:61", false, 0},
        // Neither a number nor a clock time: wrong input, not a stale length.
        {"", false, 0},               {"abc", false, 0},             {"5 min", false, 0},
        // Beyond what a countdown can hold: wrong input, never cut to 16 bits.
        {"35792", false, 0},          {"65536", false, 0},           {"-1", false, 0},
        {"$FFFFFFFF", false, 0},      {"65560:00", false, 0},        {"-1:00", false, 0},
        {"10:-5", false, 0},          {"0:65596", false, 0},         {"$18:$3C", true, 37780000},
        {longHour.c_str(), true, 1780000},
    };
    for (const StartCase& c : cases) {
        std::int32_t lengthMs = -12345;
        const bool accepted = CountdownLengthMs(c.FieldText, now, lengthMs);
        EXPECT_EQ(accepted, c.Accepted) << '"' << c.FieldText << '"';
        if (c.Accepted) {
            EXPECT_EQ(lengthMs, c.LengthMs) << '"' << c.FieldText << '"';
        }
    }
}

TEST(CountdownLength, ClockTimeAtItsEdges) {
    std::int32_t lengthMs = -1;
    ASSERT_TRUE(CountdownLengthMs("14:30", ClockAt(14, 30, 0), lengthMs));
    EXPECT_EQ(lengthMs, 0);
    ASSERT_TRUE(CountdownLengthMs("0:00", ClockAt(23, 59, 59), lengthMs));
    EXPECT_EQ(lengthMs, 1000);
    // The reading's milliseconds do not count.
    ASSERT_TRUE(CountdownLengthMs("15:00", ClockAt(14, 30, 20, 999), lengthMs));
    EXPECT_EQ(lengthMs, 1780000);
}

}  // namespace
