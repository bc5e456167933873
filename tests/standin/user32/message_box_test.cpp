// The message box, which on this host writes to standard error.
#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "standin/gdi32/gdi_objects.h"
#include "standin/gdi32/icon_image.h"
#include "standin/host/platform_start.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using ShellTest = StandInTest;

TEST_F(ShellTest, MessageBoxWritesToStandardError) {
    ::testing::internal::CaptureStderr();
    // The text goes in as Windows-1252 and comes out as UTF-8: the one byte FC becomes C3 BC. The
    // caption leads, followed by a colon and a blank.
    const int answer = MessageBoxA(nullptr, "kein Fenster f\xFCr dich", "Probe", MB_OK | MB_ICONERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Probe: kein Fenster f\xC3\xBCr dich\n");
    // IDOK is the answer of the only button MB_OK offers.
    EXPECT_EQ(answer, IDOK);
}

}  // namespace
