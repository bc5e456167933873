// A whole run of the program as a user makes it, heard through a sound
// device of the test's own: start, the alarm with the built-in chime, a
// new start, and the end.
#include <sndfile.h>

#include "countdown/countdown.h"
#include "shell/shell.h"
#include "sound_device.h"
#include "seam/testing.h"

namespace {

namespace seam = standin::testing;

class WholeRunTest : public SoundDeviceTest {
protected:
    // Program is a global that outlasts a single test, so it and the platform are put back to
    // their beginning before StartUp builds on them.
    void SetUp() override {
        SoundDeviceTest::SetUp();
        seam::Reset();
        Program = ProgramState{};
        seam::SetLocalTime(9, 0, 0);
        ASSERT_TRUE(StartUp());
        seam::ProcessPendingMessages();
    }
    void TearDown() override {
        // Freed before the state is overwritten, which would lose the pointer.
        std::free(Program.SoundFile);
        Program = ProgramState{};
        SoundDeviceTest::TearDown();
    }
};

TEST_F(WholeRunTest, ZeroMinutesRingTheBuiltInChimeAndTheTimerIsReadyAgain) {
    seam::TypeText("0");
    seam::PressKey(VK_RETURN);
    EXPECT_FALSE(seam::DescribeWindow(Program.MainWindow).Visible);
    // Zero minutes do not ring within the key press: the window hides first, and the device stays
    // closed until the timer is due.
    EXPECT_FALSE(DeviceWasOpened());

    seam::AdvanceTime(10);
    seam::ProcessPendingMessages();
    EXPECT_EQ(Recorded(), ChimeAsPlayed());
    EXPECT_EQ(seam::WindowText(Program.StatusLabel), "Fertig");
    EXPECT_TRUE(seam::DescribeWindow(Program.MainWindow).Visible);
    EXPECT_FALSE(Program.CountdownRunning);

    seam::PressKey(VK_RETURN);
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_EQ(seam::WindowText(Program.StatusLabel), "Tockmar l\xE4uft");
    // The new start has hidden the window again; the click brings it back before Escape ends the
    // program.
    seam::ReportTrayMouse(Program.MainWindow, TrayIconId, WM_LBUTTONUP);
    seam::PressKey(VK_ESCAPE);
    ASSERT_TRUE(seam::QuitPosted());
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(WholeRunTest, ASoundFileFromTheCommandLinePlaysInsteadOfTheChime) {
    const std::vector<std::int16_t> tone = TestSignal(2205, 1);
    const auto file = WriteWave("mein gong.wav", {SF_FORMAT_PCM_16, 22050, 1}, tone);
    // SetUp has already started the program once. For a second start the old name is freed, the
    // state cleared and the command line set before StartUp, which takes the sound file from it.
    // The quotes keep the blank in the file's name.
    seam::Reset();
    std::free(Program.SoundFile);
    Program = ProgramState{};
    seam::SetCommandLine("tockmar \"" + file.string() + "\"");
    ASSERT_TRUE(StartUp());
    seam::TypeText("0");
    seam::PressKey(VK_RETURN);
    seam::AdvanceTime(10);
    seam::ProcessPendingMessages();
    EXPECT_EQ(Recorded(), tone);
    EXPECT_EQ(seam::WindowText(Program.StatusLabel), "Fertig");
}

}  // namespace
