// Keys: from the toolkit's key events to the platform's virtual keys and
// Windows-1252 characters, and back for the test seam's typing.
#pragma once

#include <QString>
#include <Qt>

#include "win32.h"

class QKeyEvent;

namespace standin {

// The virtual key of a key (VK_*; letters and digits as their upper-case
// ASCII code); 0 for keys the platform has no code for.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
// The Windows-1252 character TranslateMessage gives the key; 0 for none,
// '?' for a character the code page has no byte for.
DWORD CharacterOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
// A character as the window's code page has it, '?' where it has none.
DWORD Cp1252OrQuestionMark(char32_t codePoint);

// Queues the platform's messages for a key event on a window. Dead keys
// and compose sequences are made into characters here, as the platform's
// layouts make them, unless an input method takes the keys before us.
void ReportKeyEvent(HWND window, const QKeyEvent& event);
// Queues the characters an input method committed, each as WM_CHAR.
void ReportCommittedText(HWND window, const QString& text);
// Forgets a dead key or compose sequence under way.
void ResetComposition();

struct KeyStroke {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
};
KeyStroke KeyStrokeForCharacter(unsigned char cp1252);
// The modifier keys as bits.
enum KeyModifier : unsigned { NoModifier = 0, Shift = 1, Control = 2, Alt = 4 };
KeyStroke KeyStrokeForVirtualKey(int virtualKey, unsigned modifierBits);

}  // namespace standin
