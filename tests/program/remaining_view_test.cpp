// The time left, as the label shows it and as a click on the icon brings it
// up.
#include "support/clock_reading.h"
#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

struct RemainingCase {
    std::int64_t RemainingMs;
    const char* Text;
};

TEST(RemainingTime, MinutesLeftAsTheLabelShowsThem) {
    const RemainingCase cases[] = {
        {300000, "noch: 6"},
        {299000, "noch: 5"},
        {60000, "noch: 2"},
        {59000, "noch: < 1"},
        {0, "noch: < 1"},
        {-1000, "noch: < 1"},
        {-60000, "noch: 0"},
        {-119999, "noch: 0"},
        {3539000, "noch: 59"},
        {3540000, "noch: 1:00"},
        {3599000, "noch: 1:00"},
        {3600000, "noch: 1:01"},
        {3630000, "noch: 1:01"},
        {4140000, "noch: 1:10"},
        {86399000, "noch: 24:00"},
        {90000000, "noch: 25:01"},
        // Overdue by two minutes and more: nothing is left.
        {-120000, "noch: 0"},
        {-300000, "noch: 0"},
        {-86400000, "noch: 0"},
        {2147460000, "noch: 596:32"},
    };
    for (const RemainingCase& c : cases) {
        char text[32] = {};
        FormatRemainingTime(c.RemainingMs, text);
        EXPECT_STREQ(text, c.Text) << c.RemainingMs;
    }
}

// What each click makes of the time left. The real executable gets the
// shell's messages in tests/wine/countdown.sh; a real click on a real tray
// is tests/desktop/icon.sh.
TEST_F(ProgramTest, IconClicksShowTheMinutesLeftFreshEachTime) {
    PressEnter();
    seam::ClearCallLog();
    ClickIcon();
    EXPECT_THAT(CallsSinceClear(), ElementsAre("SetText BUTTON#3 weiter", "GetLocalTime", "GetTickCount",
                                               "SetText STATIC#2 noch: 6", "ShowWindow WndClass 1", "SetFocus EDIT#1"));
    EXPECT_TRUE(Program.WindowShown);
    EXPECT_EQ(Text(Program.StartButton), "weiter");
    EXPECT_EQ(Text(Program.StatusLabel), "Tockmar l\xE4uft");

    // The text stays as it was while the window is open.
    seam::AdvanceTime(1000);
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 6");

    seam::ClearCallLog();
    ClickIcon(WM_RBUTTONUP);
    EXPECT_THAT(CallsSinceClear(), ElementsAre("ShowWindow WndClass 0"));
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 6");
    ClickIcon();
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 5");
    ClickIcon();
    seam::AdvanceTime(149000);
    ClickIcon();
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 3");
}

struct RemainingScene {
    const char* Name;
    SYSTEMTIME Start;
    const char* FieldText;
    std::uint32_t ElapsedMs;
    const char* Remaining;
};

TEST_F(ProgramTest, MinutesLeftAcrossMidnightAndDaysAndWithTheAlarmHeldUp) {
    const RemainingScene scenes[] = {
        {"over midnight", ClockReading(18, 23, 50, 0), "30", 15 * 60000, "noch: 16"},
        {"30 hours into 2000 minutes", ClockReading(18, 14, 30, 20), "2000", 30 * 3600000, "noch: 3:21"},
        {"two days in", ClockReading(18, 8, 0, 0), "5000", 49 * 3600000, "noch: 34:21"},
        // The click comes before the timer's message that is due as well.
        {"two minutes overdue", ClockReading(18, 14, 30, 20), "5", 7 * 60000, "noch: 0"},
        {"five minutes overdue", ClockReading(18, 14, 30, 20), "5", 10 * 60000, "noch: 0"},
    };
    for (const RemainingScene& scene : scenes) {
        StartProgram(1920, 1080);
        seam::SetLocalTime(scene.Start);
        PutIntoField(scene.FieldText);
        PressEnter();
        ASSERT_TRUE(Program.CountdownRunning) << scene.Name;
        seam::AdvanceTime(scene.ElapsedMs);
        seam::ClearCallLog();
        ClickIcon();
        EXPECT_THAT(CallsSinceClear(), ::testing::Contains(std::string("SetText STATIC#2 ") + scene.Remaining))
            << scene.Name;
    }
}

}  // namespace
