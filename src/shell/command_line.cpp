#include "shell/shell.h"

namespace {

bool IsSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

bool IsArgumentCharacter(char c) { return static_cast<unsigned char>(c) > 32; }

const char* SkipToArgument(const char* p) {
    for (;;) {
        while (IsSeparator(*p)) ++p;
        // An empty quoted pair is no argument.
        if (p[0] == '"' && p[1] == '"') {
            p += 2;
            continue;
        }
        return p;
    }
}

// Returns the end of the argument written.
char* CutArgument(const char*& p, char* argument) {
    while (IsArgumentCharacter(*p)) {
        if (*p != '"') {
            *argument++ = *p++;
            continue;
        }
        // A quoted stretch keeps its blanks; the quotes themselves go.
        ++p;
        while (*p != '\0' && *p != '"') *argument++ = *p++;
        if (*p == '"') ++p;
    }
    *argument = '\0';
    return argument;
}

}  // namespace

void CommandLineArgument(const char* commandLine, int index, char* argument) {
    const char* p = commandLine;
    for (int number = 0;; ++number) {
        p = SkipToArgument(p);
        // Arguments are cut in turn into the same room; an empty one is
        // the end of the line.
        if (CutArgument(p, argument) == argument || number == index) return;
    }
}
