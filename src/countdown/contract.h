// What the outside knows the program by: the shell, the desktop and the
// tests find its window, controls, icon, resources and timer by these.
// The test scripts read it too (tests/support/contract.sh): one constant a
// line.
#pragma once

#include "platform.h"

constexpr const char* MainWindowClassName = "WndClass";
constexpr const char* MainWindowCaption = "Tockmar";
constexpr int MainWindowWidth = 180;
constexpr int MainWindowHeight = 120;

// The status label shares the field's id. Nothing looks a control up by
// id, and tools that list the controls expect the ids as they have always
// been: do not renumber.
constexpr int InputFieldId = 1;
constexpr int StartButtonId = 3;
constexpr int StatusLabelId = 1;
constexpr int RemainingLabelId = 2;

constexpr const char* IconResourceName = "tock32";
constexpr const char* ChimeResourceName = "klang";
constexpr UINT TrayIconId = 1;
constexpr UINT TrayCallbackMessage = WM_USER + 10;
constexpr UINT_PTR CountdownTimerId = 2;
