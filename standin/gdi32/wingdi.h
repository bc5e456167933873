// gdi32: fonts.
#pragma once

#include "windef.h"

#define FW_EXTRABOLD 800

#define ANSI_CHARSET 0

#define OUT_DEFAULT_PRECIS 0

#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0

#define FF_DONTCARE 0

// DEFAULT_PITCH and FF_DONTCARE share one argument: the pitch sits in the low bits of
// pitchAndFamily and the family above it, so callers OR them together.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
