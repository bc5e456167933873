# The real executable, cross-built for Windows, run under Wine on this
# machine and worked from outside. Only the Windows build has these tests.
if(NOT WIN32)
  return()
endif()

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/wine_driver ${CMAKE_BINARY_DIR}/tools/wine_driver)

set(wine_scripts ${CMAKE_CURRENT_SOURCE_DIR}/wine)

add_test(NAME windows.executable
  COMMAND bash ${wine_scripts}/executable.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR}/src/resources ${CMAKE_OBJDUMP})

# One fresh Wine prefix and one screen for each scenario.
foreach(scenario startup countdown sound shell_restart alarm_window)
  add_test(NAME wine.${scenario}
    COMMAND bash ${wine_scripts}/${scenario}.sh
      $<TARGET_FILE:tockmar> $<TARGET_FILE:tockmar_wine_driver> ${CMAKE_CURRENT_BINARY_DIR}/wine/${scenario})
  set_tests_properties(wine.${scenario} PROPERTIES TIMEOUT 300 LABELS wine)
endforeach()
