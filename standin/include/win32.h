// The Win32 subset Tockmar uses, declared for hosts without Win32.
//
// Names, constants and record layouts follow the platform so that the
// program's code reads the same on both builds. Types that the platform
// makes pointer-sized stay pointer-sized here; on a 64-bit host that makes
// some records larger than on 32-bit Windows, so the few sizes a program
// writes into a record (NOTIFYICONDATAA_V1_SIZE) are given as the
// platform's own numbers.
#pragma once

#include "windef.h"
#include "../kernel32/winbase.h"
#include "../gdi32/wingdi.h"
#include "../user32/winuser.h"
#include "../shell32/shellapi.h"
#include "../winmm/mmsystem.h"
