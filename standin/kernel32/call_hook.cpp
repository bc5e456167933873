#include "kernel32/call_hook.h"

#include <utility>

namespace standin {

namespace {
CallRecorder Recorder = nullptr;
}  // namespace

void LogCall(std::string line) {
    if (Recorder != nullptr) Recorder(std::move(line));
}

void SetCallRecorder(CallRecorder recorder) { Recorder = recorder; }

}  // namespace standin
