/*
 * Holds the process's one recorder and passes each line to it; without a recorder, a line is
 * dropped.
 */
#include "kernel32/call_hook.h"

namespace standin {

namespace {
CallRecorder Recorder = nullptr;
}  // namespace

bool CallRecorderInstalled() { return Recorder != nullptr; }

void RecordCall(std::string line) {
    if (Recorder != nullptr) Recorder(std::move(line));
}

void SetCallRecorder(CallRecorder recorder) { Recorder = recorder; }

}  // namespace standin
