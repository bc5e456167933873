// A text said to screen readers at once, and answered for on a thread of
// its own: the program's thread may be busy right after (the alarm's chime
// plays on it), and a screen reader asks about what it is to speak before
// it speaks it.
#pragma once

class QString;

namespace standin {

// Told to screen readers as a notification that is shown, which Orca
// speaks whatever has the focus; nothing where no screen reader listens.
void Announce(const QString& text);

}  // namespace standin
