# The stand-in's own behaviour: windows, controls, keys, the queue and its
# timers, notification icons, clocks, the command line and icons.
add_executable(standin_tests
  ${CMAKE_CURRENT_LIST_DIR}/standin_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_edit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_queue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_shell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_painting_test.cpp
)
target_link_libraries(standin_tests PRIVATE tockmar_test_main tockmar_warnings)
gtest_discover_tests(standin_tests PROPERTIES ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}")

# Bringing the toolkit up, or not, needs a process of its own for each case.
add_executable(standin_start_tests ${CMAKE_CURRENT_LIST_DIR}/standin_start_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/leak_suppressions.cpp)
target_link_libraries(standin_start_tests PRIVATE win32_standin_seam GTest::gtest_main tockmar_warnings)
gtest_discover_tests(standin_start_tests)

# Power events come over the system bus, a private one for each case.
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(standin_power_tests ${CMAKE_CURRENT_LIST_DIR}/standin_power_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/leak_suppressions.cpp)
target_link_libraries(standin_power_tests PRIVATE win32_standin_seam Qt6::DBus GTest::gtest_main tockmar_warnings)
gtest_discover_tests(standin_power_tests)
