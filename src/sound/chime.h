#pragma once

// Plays the sound file, or the built-in chime for an empty or null name, and
// returns when the sound has ended.
void PlayChime(const char* soundFile);
