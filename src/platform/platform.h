// The one place where the program meets its platform: the real Win32
// headers on Windows, the project's own stand-in everywhere else.
#pragma once

#ifdef _WIN32
// The first, 88-byte form of NOTIFYICONDATAA is the one the program fills.
#ifndef _WIN32_IE
#define _WIN32_IE 0x0400
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#else
#include "standin/win32.h"
#endif
