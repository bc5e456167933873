// Focus and the active window, kept by the stand-in as the platform keeps
// them, and followed from the toolkit where the user changes them.
#pragma once

#include "win32.h"

namespace standin {

HWND ActiveTopLevel();
// The toolkit reported that a top-level window became active or lost it.
void NoteActivation(HWND topLevel, bool active);
// Whether the toolkit activated this window a moment ago by itself, as a
// window manager does before it passes on the click that activated it.
// Asking clears it.
bool TakeToolkitActivation(HWND topLevel);
// Makes a top-level window active, as a click or ShowWindow does.
void ActivateTopLevel(HWND topLevel);
// No window of ours is active, as when another program's window is.
void ForgetActivation();
void NoteToolkitFocus(HWND window);
void ResetFocusAndActivation();

}  // namespace standin
