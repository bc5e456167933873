// The call log's hook: a line is made only while a recorder takes it.
#include <gmock/gmock.h>

#include <string>

#include "standin/kernel32/call_hook.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using CallHookTest = StandInTest;

// Checks that LogCall takes a callable and runs it only while the log is recording, so an
// unrecorded call costs no string. Both cases go from stopped to started, and each clears the log
// after stopping it, so that earlier lines cannot be mistaken for new ones.
TEST_F(CallHookTest, TheLineIsMadeOnlyWhileARecorderTakesIt) {
    int made = 0;
    const auto line = [&made] {
        ++made;
        return std::string("Probe 1");
    };
    seam::StopCallLog();
    seam::ClearCallLog();
    standin::LogCall(line);
    EXPECT_EQ(made, 0);
    EXPECT_THAT(seam::CallLog(), IsEmpty());

    seam::StartCallLog();
    standin::LogCall(line);
    EXPECT_EQ(made, 1);
    EXPECT_THAT(seam::CallLog(), ElementsAre("Probe 1"));
}

TEST_F(CallHookTest, OperationsLeaveNoLineWithoutARecorder) {
    const HWND frame = CreateFrame();
    seam::StopCallLog();
    // Cleared only after CreateFrame, so whatever the window's creation logged does not count
    // against the three calls below.
    seam::ClearCallLog();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SetTimer(frame, 7, 1000, nullptr);
    KillTimer(frame, 7);
    EXPECT_THAT(seam::CallLog(), IsEmpty());

    seam::StartCallLog();
    GetLocalTime(&now);
    SetTimer(frame, 7, 1000, nullptr);
    KillTimer(frame, 7);
    EXPECT_THAT(seam::CallLog(), ElementsAre("GetLocalTime", "SetTimer TestFrame 7 1000", "KillTimer TestFrame 7"));
}

}  // namespace
