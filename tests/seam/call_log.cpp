/*
 * Keeps the recorded lines in one list for the whole process: starting empties it before setting
 * the recorder, while stopping removes the recorder and leaves the lines to be read.
 */
#include "call_log.h"

#include <utility>

#include "kernel32/call_hook.h"

namespace standin {

namespace {
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

void Record(std::string line) { Lines().push_back(std::move(line)); }
}  // namespace

void StartCallLog() {
    Lines().clear();
    SetCallRecorder(Record);
}

void StopCallLog() { SetCallRecorder(nullptr); }

const std::vector<std::string>& CallLog() { return Lines(); }

void ClearCallLog() { Lines().clear(); }

}  // namespace standin
