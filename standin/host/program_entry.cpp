// The process's entry, as a C runtime has it on Windows: the stand-in comes
// up first, then the program's WinMain runs with what the platform hands it.
#include "host/platform_start.h"
#include "win32.h"

int main(int argc, char** argv) {
    standin::StartPlatform(argc, argv);
    return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}
