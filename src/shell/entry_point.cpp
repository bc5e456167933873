// The process's entry, called by the platform's start-up code.
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return TockmarMain(); }
