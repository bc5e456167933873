// The platform's base types, handles and the macros that build them.
#pragma once

#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using CHAR = char;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers to the stand-in's own objects.
struct StandInWindow;
struct StandInModule;
struct StandInIcon;
struct StandInCursor;
struct StandInBrush;
struct StandInFont;
struct StandInMenu;
struct StandInRegion;
using HWND = StandInWindow*;
using HINSTANCE = StandInModule*;
using HMODULE = StandInModule*;
using HICON = StandInIcon*;
using HCURSOR = StandInCursor*;
using HBRUSH = StandInBrush*;
using HFONT = StandInFont*;
using HMENU = StandInMenu*;
using HRGN = StandInRegion*;
using HGDIOBJ = void*;
struct StandInResource;
using HRSRC = StandInResource*;
using HGLOBAL = void*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

// Works on integers only, as static_cast refuses a pointer. The half comes back unsigned: a
// coordinate of -1 packed in the low word reads as 65535 until the caller casts it to a signed
// 16-bit type.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
// Bits above 31 are dropped, so a sign-extended 64-bit value gives the same half as its 32-bit
// form.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
// Each half is cut to 16 bits before they are joined, so a negative low half cannot spill into the
// high one: MAKEWPARAM(-1, 2) is 0x0002FFFF.
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>(static_cast<DWORD>((static_cast<WORD>(lo)) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16))))
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(lo)) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16))))
// The result is a number in a pointer's clothes and must not be read as text; test with
// IS_INTRESOURCE first.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
// Null passes this test too, as number 0.
#define IS_INTRESOURCE(p) ((reinterpret_cast<UINT_PTR>(p) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using ATOM = WORD;
