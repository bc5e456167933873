# The stand-in's sound output: wave decoding (libsndfile) and playback (ALSA).
set(STANDIN_SOUND_SOURCES
  standin/sound_output.cpp
  standin/media_control.cpp
  standin/play_sound.cpp
)
