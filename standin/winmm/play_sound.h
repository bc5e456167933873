// PlaySoundA and MessageBeep: each plays on a thread of its own or the caller's.
#pragma once

namespace standin {

// Waits for a beep still sounding and clears the count.
void ResetBeeps();
// How many beeps MessageBeep has sounded since the last reset.
int BeepsSounded();

}  // namespace standin
