#include <gtest/gtest.h>

#include <cstdlib>

#include "standin/host/platform_start.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The program's windows are real Qt widgets, drawn off screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    standin::StartPlatform(argc, argv);
    return RUN_ALL_TESTS();
}
