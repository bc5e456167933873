// Who gets the keyboard when a window of ours comes up by itself: as the
// platform has it, a program may take the foreground only when it received
// the last input of the whole desktop; otherwise its window asks for the
// person's attention and the keys go on where the person types. The X
// server says when any input device was last used (its screen-saver
// extension's idle time); the toolkit's events say when we last got input.
// Window managers are told the truth: the time of our last input.
#pragma once

#include <cstdint>

class QWidget;

namespace standin {

// From now on, every input event the toolkit hands us is noted.
void WatchProgramInput();
// Input that reached us by another way than the toolkit's events (a click
// on our icon that a panel drew and told us of over the bus) counts as
// input at this moment.
void NoteProgramInputNow();
// Whether the person has used no input device since the program last got
// input (or started). True where the X server cannot tell, leaving it to
// the window manager.
bool ProgramHadTheLastInput();
// Whether the last use of any input device came after the program's last
// input, beyond the release of a key whose press hid our window; X server
// times, which wrap.
bool UsedElsewhereSince(std::uint32_t lastDeviceInput, std::uint32_t lastProgramInput);
// Asks for the keyboard for a shown top-level window, with the time of our
// last input.
void RequestActivation(QWidget* window);
// Marks a shown top-level window as wanting the person's attention.
void RequestAttention(QWidget* window);

}  // namespace standin
