/*
 * Runs three resets in turn: media devices, then beeps, then the start observer.
 */
#include "winmm/sound_reset.h"

#include "winmm/media_control.h"
#include "winmm/play_sound.h"
#include "winmm/sound_output.h"

namespace standin {

void ResetSound() {
    CloseAllMediaDevices();
    ResetBeeps();
    ClearSoundStartObserver();
}

}  // namespace standin
