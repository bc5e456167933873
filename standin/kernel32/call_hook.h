// Where the platform operations the program makes are reported, for a test
// that holds the program to the sequences it promises. The program itself
// installs no recorder, so it keeps no log.
#pragma once

#include <string>

namespace standin {

using CallRecorder = void (*)(std::string line);

// Hands one line to the installed recorder: the operation's name and its
// arguments, separated by single blanks (the test seam's testing.h lists the forms).
void LogCall(std::string line);
// Null to stop recording.
void SetCallRecorder(CallRecorder recorder);

}  // namespace standin
