# The stand-in's sound output: wave decoding (libsndfile) and playback (ALSA).
set(STANDIN_SOUND_SOURCES
  sound_output.cpp
  media_control.cpp
  play_sound.cpp
)
