// The one place where the program meets its platform: the real Win32
// headers on Windows, the project's own stand-in everywhere else.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
// The program fills the first, 88-byte form of NOTIFYICONDATAA, which a
// cbSize of 88 tells the shell to read. MinGW-w64's shellapi.h declares
// only the newest, 508-byte record, so its name is moved aside.
#define NOTIFYICONDATAA NewestNotifyIconDataA
#include <shellapi.h>
#undef NOTIFYICONDATAA
struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
};
inline BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
    return Shell_NotifyIconA(message, reinterpret_cast<PNOTIFYICONDATAA>(data));
}
#else
#include <win32.h>
#endif
