// The sound output put back as it was at the start, from the top down.
#pragma once

namespace standin {

// Closes every open media device, waits for a beep still sounding, and
// clears the beep count and the start observer.
void ResetSound();

}  // namespace standin
