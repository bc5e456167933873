# The program's own code: its arithmetic, and the program at work on the
# stand-in, driven through the stand-in's test seam.
add_executable(program_tests
  program_parsing_test.cpp
  program_window_test.cpp
  program_alarm_test.cpp
)
target_link_libraries(program_tests PRIVATE tockmar_program tockmar_test_main tockmar_warnings)
# The chime plays into a device that takes it and plays nothing.
gtest_discover_tests(program_tests PROPERTIES
  ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}"
  ENVIRONMENT_MODIFICATION "ALSA_CONFIG_PATH=set:${CMAKE_CURRENT_LIST_DIR}/alsa/silent.conf")
