// The program's arithmetic and text handling, case by case.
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
    EXPECT_EQ(DayNumber(first), 0);
    SYSTEMTIME leapDay = ClockAt(0, 0, 0);
    leapDay.wYear = 2024;
    leapDay.wMonth = 2;
    leapDay.wDay = 29;
    SYSTEMTIME nextMarch = leapDay;
    nextMarch.wMonth = 3;
    nextMarch.wDay = 1;
    EXPECT_EQ(DayNumber(nextMarch) - DayNumber(leapDay), 1);
    SYSTEMTIME newYear = ClockAt(0, 0, 0);
    newYear.wYear = 2027;
    newYear.wMonth = 1;
    newYear.wDay = 1;
    EXPECT_EQ(DayNumber(newYear) - DayNumber(ClockAt(0, 0, 0)), 14);
    // 1970-01-01 is 134,774 days after 1601-01-01.
    SYSTEMTIME epoch = ClockAt(0, 0, 0);
    epoch.wYear = 1970;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    EXPECT_EQ(DayNumber(epoch), 134774);
}

struct RemainingCase {
    std::int64_t RemainingMs;
    const char* Text;
};

TEST(RemainingTime, MinutesLeftAsTheLabelShowsThem) {
    const RemainingCase cases[] = {
        {300000, "noch: 6"},     {299000, "noch: 5"},     {60000, "noch: 2"},       {59000, "noch: < 1"},
        {0, "noch: < 1"},        {-1000, "noch: < 1"},    {-60000, "noch: 0"},      {-119999, "noch: 0"},
        {3539000, "noch: 59"},   {3540000, "noch: 1:00"}, {3599000, "noch: 1:00"},  {3600000, "noch: 1:01"},
        {3630000, "noch: 1:01"}, {4140000, "noch: 1:10"}, {86399000, "noch: 24:00"}, {90000000, "noch: 25:01"},
        // Overdue by two minutes and more: nothing is left.
        {-120000, "noch: 0"},    {-300000, "noch: 0"},    {-86400000, "noch: 0"},
        {2147460000, "noch: 596:32"},
    };
    for (const RemainingCase& c : cases) {
        char text[32] = {};
        FormatRemainingTime(c.RemainingMs, text);
        EXPECT_STREQ(text, c.Text) << c.RemainingMs;
    }
}

struct CommandLineCase {
    const char* Line;
    const char* Argument;
};

std::string ArgumentOne(const std::string& line) {
    std::string argument(line.size() + 1, '#');
    CommandLineArgument(line.c_str(), 1, argument.data());
    return argument.c_str();
}

TEST(CommandLine, FirstArgumentIsTheSoundFile) {
    const CommandLineCase cases[] = {
        {"C:\\Tockmar\\tockmar.exe C:\\Sounds\\gong.wav third", "C:\\Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe \"C:\\My Sounds\\gong.wav\"", "C:\\My Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe C:\\My\" \"Sounds\\gong.wav", "C:\\My Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe", ""},
        {"C:\\Tockmar\\tockmar.exe \"\"", ""},
        {"C:\\Tockmar\\tockmar.exe    ", ""},
        {"\"C:\\Program Files\\tockmar.exe\" gong.wav", "gong.wav"},
        {"tockmar.exe \"\" gong.wav", "gong.wav"},
        {"tockmar.exe\t\x01gong.wav", "gong.wav"},
        {"tockmar.exe \"open ended", "open ended"},
        {"tockmar.exe Kl\xE4nge\\gong.wav", "Kl\xE4nge\\gong.wav"},
    };
    for (const CommandLineCase& c : cases) EXPECT_EQ(ArgumentOne(c.Line), c.Argument) << c.Line;
}

TEST(CommandLine, ArgumentIsTakenWholeHoweverLong) {
    const std::string path = "/home/user/" + std::string(600, 'k') + ".wav";
    EXPECT_EQ(ArgumentOne("tockmar " + path), path);
}

}  // namespace
