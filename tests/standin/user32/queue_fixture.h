// A frame to send messages and timers to, for the queue's tests.
#pragma once

#include <vector>

#include "standin_support.h"

class QueueTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Frame = CreateFrame();
        ASSERT_NE(Frame, nullptr);
    }

    std::vector<WPARAM> TimerIds() const {
        std::vector<WPARAM> ids;
        for (const auto& m : ReceivedOf(WM_TIMER)) ids.push_back(m.WParam);
        return ids;
    }

    HWND Frame = nullptr;
};
