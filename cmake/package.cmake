# The packages made from the install rules: a .deb on Linux (`cpack -G DEB`
# or the build's `package` target), a .zip of the executable and its read-me
# for Windows.
set(CPACK_PACKAGE_NAME tockmar)
set(CPACK_PACKAGE_VENDOR "Tockmar developers")
set(CPACK_PACKAGE_CONTACT "Tockmar developers <dev@tockmar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small countdown timer for the desktop")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tockmar is a kitchen timer: type a number of minutes or a clock time and"
  "press Enter, and the window hides behind a notification-area icon; a click"
  "on the icon shows the minutes left. When the time is up the window comes"
  "back on top and a chime plays, or a sound file named on the command line."
  "Its texts are German.")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tockmar-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  # tockmar_<version>_<architecture>.deb
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The libraries the program loads on first use are found from the built
  # program when CPack runs; those dpkg-shlibdeps finds are added after them.
  set(TOCKMAR_PROGRAM $<TARGET_FILE:tockmar>)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/loaded_library_depends.cmake
    ${CMAKE_BINARY_DIR}/packaging/loaded_library_depends.cmake.in @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/loaded_library_depends.cmake
    INPUT ${CMAKE_BINARY_DIR}/packaging/loaded_library_depends.cmake.in)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/loaded_library_depends.cmake)
  set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
