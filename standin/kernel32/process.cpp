/*
 * Keeps the two things the program asks about its own process: a module handle and a command line.
 * JoinCommandLine builds the line from argv, and SetProcessCommandLine must store it before
 * GetCommandLineA can return it.
 */
#include "kernel32/process.h"

#include <string>

#include "win32.h"

// Empty, as only the address of the single instance matters.
struct StandInModule {};

namespace standin {

namespace {

std::string& CommandLine() {
    static std::string* line = new std::string;
    return *line;
}

// Codes 1 to 32 cover the blank and the tab: a b becomes "a b", while a-b stays bare.
bool NeedsQuotes(std::string_view argument) {
    if (argument.empty()) return true;
    for (char c : argument) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 1 && code <= 32) return true;
    }
    return false;
}

}  // namespace

HINSTANCE ProgramModule() {
    static StandInModule module;
    return &module;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
        if (i > 0) line += ' ';
        const std::string_view argument(argv[i]);
        // A double quote inside an argument has no form under these rules;
        // its bytes go in as they are.
        if (NeedsQuotes(argument))
            line.append("\"").append(argument).append("\"");
        else
            line.append(argument);
    }
    return line;
}

void SetProcessCommandLine(std::string_view line) { CommandLine() = std::string(line); }

}  // namespace standin

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? standin::ProgramModule() : nullptr;
}

// Points into the stored string itself, so setting the line again can leave an earlier pointer
// dangling.
LPSTR WINAPI GetCommandLineA() { return standin::CommandLine().data(); }
