// The process's entry: the platform's own on Windows; on other hosts the
// stand-in comes up first.
#include "shell/shell.h"

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return TockmarMain(); }
#else
#include "standin/platform_start.h"

int main(int argc, char** argv) {
    standin::StartPlatform(argc, argv);
    return TockmarMain();
}
#endif
