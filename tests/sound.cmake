# The stand-in's sound output, heard through a sound device of each test's
# own (an ALSA file plugin), never the machine's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SOUND_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOUND_TEST_ALSA REQUIRED IMPORTED_TARGET alsa)

add_executable(sound_tests
  ${CMAKE_CURRENT_LIST_DIR}/sound_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_media_control_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_play_sound_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_busy_device_test.cpp
)
target_link_libraries(sound_tests PRIVATE
  tockmar_test_main tockmar_warnings PkgConfig::SOUND_TEST_SNDFILE PkgConfig::SOUND_TEST_ALSA)
target_compile_definitions(sound_tests PRIVATE TOCKMAR_CHIME_FILE="${PROJECT_SOURCE_DIR}/src/resources/klang.wav")

# A device that one program at a time can have open, as a sound card's own
# is. Other programs load it too, so it goes without the sanitizers'
# runtime, which only an executable can bring.
add_library(exclusive_pcm MODULE ${CMAKE_CURRENT_LIST_DIR}/alsa/exclusive_pcm.cpp)
target_link_libraries(exclusive_pcm PRIVATE PkgConfig::SOUND_TEST_ALSA tockmar_warnings)
target_compile_options(exclusive_pcm PRIVATE -fno-sanitize=all)
# The form of the version symbol that a loaded plugin carries.
target_compile_definitions(exclusive_pcm PRIVATE PIC)
target_link_options(exclusive_pcm PRIVATE -fno-sanitize=all)
add_dependencies(sound_tests exclusive_pcm)
target_compile_definitions(sound_tests PRIVATE TOCKMAR_EXCLUSIVE_PCM="$<TARGET_FILE:exclusive_pcm>")
# Until a test sets up its own device, there is none at all.
gtest_discover_tests(sound_tests PROPERTIES
  ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}"
  ENVIRONMENT_MODIFICATION "ALSA_CONFIG_PATH=set:${CMAKE_CURRENT_LIST_DIR}/alsa/no_device.conf"
  TIMEOUT 120)
