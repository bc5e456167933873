# Read by CPack before it makes the .deb. The program loads ALSA and
# libsndfile itself with the first sound, so dpkg-shlibdeps, which reads
# only what the loader links, does not see them. Their sonames are strings
# in the program; each is looked up as dpkg-shlibdeps looks up a linked one:
# the package that holds the library's file, and the dependency that
# package's shlibs file names. So the names and versions are those of the
# release the package is built on.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# The built program, unless a test names another.
if(NOT DEFINED TOCKMAR_PROGRAM)
  set(TOCKMAR_PROGRAM "@TOCKMAR_PROGRAM@")
endif()
set(program "${TOCKMAR_PROGRAM}")
set(objdump "@CMAKE_OBJDUMP@")
set(multiarch "@CMAKE_LIBRARY_ARCHITECTURE@")

function(fail message)
  message(FATAL_ERROR "Depends of the libraries loaded on first use: ${message}")
endfunction()

# The libraries the loader links; dpkg-shlibdeps gives their packages.
execute_process(COMMAND "${objdump}" -p "${program}" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("objdump -p ${program} failed (${status})")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
list(TRANSFORM needed REPLACE "NEEDED +" "")

file(STRINGS "${program}" sonames REGEX "^lib[A-Za-z0-9_+.-]*\\.so\\.[0-9]+$")
list(REMOVE_DUPLICATES sonames)
list(REMOVE_ITEM sonames ${needed})
if(sonames STREQUAL "")
  fail("${program} names no library it loads itself")
endif()

set(depends "")
foreach(soname IN LISTS sonames)
  # Where the loader finds it; a package may name the file under /lib,
  # which is /usr/lib on a merged system.
  set(owner "")
  foreach(directory IN ITEMS /usr/lib/${multiarch} /lib/${multiarch})
    # "package:architecture: path"; the architecture-qualified name finds
    # the control files of a library installed for several architectures.
    execute_process(COMMAND dpkg-query -S "${directory}/${soname}" OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND found MATCHES "^([^:, ]+(:[a-z0-9-]+)?): ")
      set(owner ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  if(owner STREQUAL "")
    fail("the program loads ${soname}, which no package holds in /usr/lib/${multiarch} or /lib/${multiarch}")
  endif()
  set(owner ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query --control-path ${owner} shlibs OUTPUT_VARIABLE shlibs_file
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR shlibs_file STREQUAL "" OR NOT EXISTS "${shlibs_file}")
    fail("${owner}, which holds ${soname}, has no shlibs file")
  endif()
  # A shlibs line is "<library> <soname version> <dependency>", and
  # libfoo.so.N is library libfoo, version N; lines of a package type
  # ("udeb: ...") are for other kinds of package.
  string(REGEX MATCH "^(.*)\\.so\\.([0-9]+)$" parts "${soname}")
  set(version ${CMAKE_MATCH_2})
  # As a pattern: libstdc++'s name holds characters that are operators.
  string(REGEX REPLACE "([.+*?^$()[\\]|\\\\])" "\\\\\\1" library "${CMAKE_MATCH_1}")
  file(STRINGS "${shlibs_file}" lines REGEX "^${library} ${version} ")
  if(lines STREQUAL "")
    fail("${shlibs_file} has no line for ${library} ${version}")
  endif()
  list(GET lines 0 line)
  string(REGEX REPLACE "^${library} ${version} +" "" dependency "${line}")
  list(APPEND depends "${dependency}")
endforeach()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "Depends of the libraries loaded on first use: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
