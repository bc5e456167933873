// A text said to screen readers at once, and answered for on a thread of
// its own: the program's thread may be busy right after (the alarm's chime
// plays on it), and a screen reader asks about what it is to speak before
// it speaks it.
#pragma once

class QString;

namespace standin {

// Where the text stands: a window with the focus, one on the screen
// without it (coming up), a hidden one.
enum class NoticeWindow { Active, Inactive, Hidden };

// Told to screen readers as a notification shown, which Orca speaks
// whatever has the focus, and, for a window without the focus, as a notice
// window that becomes active; nothing where no screen reader listens.
void Announce(const QString& text, NoticeWindow window);

}  // namespace standin
