/*
 * Keeps the recorded lines in one list built on first use; CallLog returns it live, so later calls
 * change it.
 */
#include "call_log.h"

#include <utility>

namespace standin {

namespace {
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void LogCall(std::string line) { Lines().push_back(std::move(line)); }

const std::vector<std::string>& CallLog() { return Lines(); }

void ClearCallLog() { Lines().clear(); }

}  // namespace standin
