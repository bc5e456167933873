# The stand-in's own behaviour: windows, controls, keys, the queue and its
# timers, notification icons, clocks, the command line and icons.
add_executable(standin_tests
  ${CMAKE_CURRENT_LIST_DIR}/standin_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_edit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_queue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_shell_test.cpp
)
target_link_libraries(standin_tests PRIVATE tockmar_test_main tockmar_warnings)
target_include_directories(standin_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
# The toolkit's font library keeps its caches to the end: not a leak of
# ours. Added as a modification: gtest_discover_tests splits a list given
# as ENVIRONMENT into separate properties.
set(STANDIN_LEAK_SUPPRESSIONS "LSAN_OPTIONS=set:suppressions=${CMAKE_CURRENT_LIST_DIR}/standin_lsan.supp")
gtest_discover_tests(standin_tests PROPERTIES
  ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "${STANDIN_LEAK_SUPPRESSIONS}")

# Bringing the toolkit up, or not, needs a process of its own for each case.
add_executable(standin_start_tests ${CMAKE_CURRENT_LIST_DIR}/standin_start_test.cpp)
target_link_libraries(standin_start_tests PRIVATE win32_standin GTest::gtest_main tockmar_warnings)
target_include_directories(standin_start_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform)
gtest_discover_tests(standin_start_tests PROPERTIES ENVIRONMENT_MODIFICATION "${STANDIN_LEAK_SUPPRESSIONS}")
