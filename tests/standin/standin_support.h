// A fixture for the stand-in's own tests: a clean stand-in per test, a
// window class whose procedure records what reaches it, and a subclass
// that records what reaches a control and can drop typed characters.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "seam/testing.h"
#include "win32.h"

namespace seam = standin::testing;

struct ReceivedMessage {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        seam::Reset();
        Received().clear();
        Answer() = nullptr;
        Dropped().clear();
        PreviousProc() = nullptr;
        WNDCLASSEXA cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = RecordingProc;
        cls.hInstance = GetModuleHandleA(nullptr);
        cls.lpszClassName = "TestFrame";
        ASSERT_NE(RegisterClassExA(&cls), 0);
    }

    void TearDown() override { seam::Reset(); }

    static HWND CreateFrame(DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU, DWORD exStyle = 0, int width = 180,
                            int height = 120) {
        return CreateWindowExA(exStyle, "TestFrame", "Frame", style, 100, 100, width, height, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }

    static HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x = 10,
                              int y = 15, int width = 60, int height = 20, DWORD exStyle = 0) {
        return CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), GetModuleHandleA(nullptr),
                               nullptr);
    }

    static std::vector<ReceivedMessage>& Received() {
        static std::vector<ReceivedMessage> received;
        return received;
    }

    static std::vector<ReceivedMessage> ReceivedOf(UINT message) {
        std::vector<ReceivedMessage> out;
        for (const auto& m : Received())
            if (m.Message == message) out.push_back(m);
        return out;
    }

    // The frame procedure's answer to a message, when the test wants one.
    using AnswerFunction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
    static AnswerFunction& Answer() {
        static AnswerFunction answer;
        return answer;
    }

    // Puts the recording subclass in front of a control, as the program
    // puts its filter in front of the field.
    static void Subclass(HWND control) {
        PreviousProc() = reinterpret_cast<WNDPROC>(
            SetWindowLongA(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    }

    // Typed characters the subclass keeps from the control.
    static std::set<WPARAM>& Dropped() {
        static std::set<WPARAM> dropped;
        return dropped;
    }

private:
    static WNDPROC& PreviousProc() {
        static WNDPROC previous = nullptr;
        return previous;
    }

    static LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Received().push_back({hwnd, message, wParam, lParam});
        if (Answer()) {
            if (auto answer = Answer()(hwnd, message, wParam, lParam)) return *answer;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Received().push_back({hwnd, message, wParam, lParam});
        if (message == WM_CHAR && Dropped().count(wParam) != 0) return 0;
        return CallWindowProcA(PreviousProc(), hwnd, message, wParam, lParam);
    }
};

inline std::string TextOf(HWND window) { return seam::WindowText(window); }
