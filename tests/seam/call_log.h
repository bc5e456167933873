// The tests' record of the platform operations the program made, in order.
#pragma once

#include <string>
#include <vector>

namespace standin {

// Empties the log and records every operation into it from here on.
void StartCallLog();
void StopCallLog();

const std::vector<std::string>& CallLog();
void ClearCallLog();

}  // namespace standin
