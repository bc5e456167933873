// A record of the platform operations the program has made, in order, so
// that tests can hold the program to the sequences it promises.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

namespace standin {

// Appends one line: the operation's name and its arguments, separated by
// single blanks (see testing.h for the forms).
void LogCall(std::string line);

// How a window appears in the log: the class name of a top-level window
// ("WndClass"), the class and id of a child ("EDIT#1"), "0" for none.
std::string WindowLogName(HWND window);

const std::vector<std::string>& CallLog();
void ClearCallLog();

}  // namespace standin
