# The program's own code: its arithmetic, and the program at work on the
# stand-in, driven through the stand-in's test seam.
add_executable(program_tests
  program_parsing_test.cpp
  program_window_test.cpp
  program_alarm_test.cpp
  program_tray_test.cpp
  program_sleep_test.cpp
)
target_link_libraries(program_tests PRIVATE tockmar_program tockmar_test_main tockmar_warnings)
# The chime plays into a device that takes it and plays nothing.
gtest_discover_tests(program_tests PROPERTIES
  ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}"
  ENVIRONMENT_MODIFICATION "ALSA_CONFIG_PATH=set:${CMAKE_CURRENT_LIST_DIR}/alsa/silent.conf")

# A whole run, heard through a recording sound device of the test's own.
add_executable(program_run_tests program_run_test.cpp sound_device.cpp)
target_link_libraries(program_run_tests PRIVATE tockmar_program tockmar_test_main tockmar_warnings
  PkgConfig::SOUND_TEST_SNDFILE PkgConfig::SOUND_TEST_ALSA)
target_include_directories(program_run_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
gtest_discover_tests(program_run_tests PROPERTIES ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}")
