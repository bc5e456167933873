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
  # ALSA and libsndfile are loaded with the first sound rather than linked,
  # so dpkg-shlibdeps does not see them: named here, at the versions their
  # shlibs files give. The libraries it finds are added after these.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2 (>= 1.2.8), libsndfile1 (>= 1.2.0)")
  set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
