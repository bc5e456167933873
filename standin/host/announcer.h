// A text said to screen readers at once, and answered for on a thread of
// its own: the program's thread may be busy right after (the alarm's chime
// plays on it), and a screen reader asks about what it is to speak before
// it speaks it.
#pragma once

class QString;

namespace standin {

// Where the text stands: a window on the screen without the focus (one
// coming up), or any other.
enum class NoticeWindow { ComingUp, Other };

// Told to screen readers as a notification shown, which Orca speaks
// whatever has the focus, and, for a window coming up, also as a notice
// window that becomes active; nothing where no screen reader listens.
void Announce(const QString& text, NoticeWindow window);

// The program's window went away or lost the keyboard: a notice window
// for it is active no longer.
void EndNoticeWindow();

}  // namespace standin
