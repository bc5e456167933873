# The resource files as committed and the tools that make them.
add_executable(resources_tests
  resources_files_test.cpp
  resources_tools_test.cpp
)
target_link_libraries(resources_tests PRIVATE GTest::gtest_main tockmar_warnings)
add_dependencies(resources_tests make_chime make_icon)
target_compile_definitions(resources_tests PRIVATE
  TOCKMAR_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/src/resources"
  TOCKMAR_MAKE_CHIME="$<TARGET_FILE:make_chime>"
  TOCKMAR_MAKE_ICON="$<TARGET_FILE:make_icon>"
  TOCKMAR_CMAKE="${CMAKE_COMMAND}"
  TOCKMAR_MAKE_MANIFEST="${PROJECT_SOURCE_DIR}/tools/make_manifest.cmake")
gtest_discover_tests(resources_tests PROPERTIES ENVIRONMENT "${TOCKMAR_TEST_ENVIRONMENT}")
