# The Linux build is the one the .deb is made from, so it takes the flags
# Debian builds its packages with (fortified functions, the stack
# protector, a read-only relocation table bound at start) and makes a
# position-independent executable. The sanitizer build has its own.
if(WIN32 OR TOCKMAR_SANITIZE)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "No dpkg-buildflags: building without Debian's hardening flags")
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
  # Run in the source folder, whose path the debug information then leaves out.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE deb_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${deb_CPPFLAGS} ${deb_CXXFLAGS}")
string(APPEND CMAKE_C_FLAGS " ${deb_CPPFLAGS} ${deb_CFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${deb_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${deb_LDFLAGS}")

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
