// The process: its module handle and its command line as the program reads
// it with GetCommandLineA.
#pragma once

#include <string>
#include <string_view>

#include "win32.h"

namespace standin {

// The handle GetModuleHandleA gives for the program's own module.
HINSTANCE ProgramModule();

// One line from argv that the platform's splitting gives back argument by
// argument: an argument that is empty or holds a code from 1 to 32 is
// quoted; the bytes stay as they are.
std::string JoinCommandLine(int argc, const char* const* argv);
void SetProcessCommandLine(std::string_view line);

}  // namespace standin
