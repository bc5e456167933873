// Start-up, the main window and the input field's filter.
#pragma once

#include <string>

#include "platform.h"

// Start-up and the message loop; the process's exit code.
int TockmarMain();
// Registers the class and creates the main window; false if either failed.
bool StartUp();
int RunMessageLoop();
void QuitProgram();

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputFilterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Argument number index of a Windows command line (0 is the program).
std::string CommandLineArgument(const char* commandLine, int index);
