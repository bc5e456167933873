#include <cstdio>
#include <string>

#include "kernel32/text.h"
#include "win32.h"

// No dialog on this host: the message goes to standard error, and the one
// button is taken as pressed.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    const std::string title = standin::Cp1252ToUtf8(caption ? caption : "Error");
    const std::string body = standin::Cp1252ToUtf8(text ? text : "");
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    return IDOK;
}
