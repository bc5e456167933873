// The thread's message queue: posted messages, input from the toolkit,
// the quit request and the timers, fetched in the platform's order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win32.h"

namespace standin {

// Keyboard and mouse input: queued behind posted messages, as the
// platform keeps hardware input apart from them. modifiers are
// KeyModifier bits, the key state while this message is handled.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD character = 0,
               unsigned modifiers = 0);
// The characters of a key message (MSG::lPrivate): up to two bytes, or
// with this bit an accent that waits for the next key.
constexpr DWORD DeadCharacterBit = 0x80000000u;
// The modifier keys held when the input message being handled was made.
unsigned KeyStateOfCurrentMessage();

enum class Fetched { Message, Quit, Nothing };
// Takes the next message that is ready now; a quit is taken only when
// takeQuit (else Quit is reported and it stays).
Fetched FetchMessage(MSG& msg, bool takeQuit);
// Runs the toolkit's pending events without waiting.
void PumpToolkitEvents();
// Sleeps until the toolkit has an event or the nearest timer is due.
void WaitForToolkitOrDeadline();

bool QuitWasPosted();
int QuitCode();
void ResetMessageQueue();
}  // namespace standin
