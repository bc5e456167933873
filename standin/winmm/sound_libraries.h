// The sound libraries, ALSA and libsndfile, are loaded when the first
// sound plays, not at start-up: most runs of the program play one sound
// at the end, and a start that maps neither is quicker and smaller.
// sound_libraries.cpp defines the library functions the sound output and
// reader call; each loads its library on first use and hands the call on.
#pragma once

namespace standin {

// Whether both libraries are in the process (for the tests).
bool SoundLibrariesLoaded();

}  // namespace standin
