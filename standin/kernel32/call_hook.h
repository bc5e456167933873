// Where the platform operations the program makes are reported, for a test
// that holds the program to the sequences it promises. The program itself
// installs no recorder, so it keeps no log, and no line is ever made for it.
#pragma once

#include <concepts>
#include <string>
#include <utility>

namespace standin {

using CallRecorder = void (*)(std::string line);

bool CallRecorderInstalled();
void RecordCall(std::string line);

// Hands one line to the installed recorder: the operation's name and its
// arguments, separated by single blanks (the test seam's testing.h lists
// the forms). The line is made only when a recorder is there to take it.
template <std::invocable MakeLine>
void LogCall(MakeLine&& makeLine) {
    if (CallRecorderInstalled()) RecordCall(std::forward<MakeLine>(makeLine)());
}
inline void LogCall(const char* line) {
    if (CallRecorderInstalled()) RecordCall(line);
}

// Null to stop recording.
void SetCallRecorder(CallRecorder recorder);

}  // namespace standin
