// Start-up, the main window and the input field's filter.
#pragma once

#include "platform.h"

// Start-up and the message loop; the process's exit code.
int TockmarMain();
// Registers the class and creates the main window; false if either failed.
bool StartUp();
int RunMessageLoop();
void QuitProgram();

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputFilterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Copies argument number index of a Windows command line (0 is the
// program) into argument, which has room for the whole line; empty when
// there are fewer arguments.
void CommandLineArgument(const char* commandLine, int index, char* argument);
