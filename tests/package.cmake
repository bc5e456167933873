# The packages as users get them: the .deb on Linux, the .zip for Windows,
# each made with CPack from the build's install rules and checked from
# outside.
# The sanitizer build is no package for anyone.
if(TOCKMAR_SANITIZE)
  return()
endif()

set(package_scripts ${CMAKE_CURRENT_LIST_DIR}/package)
set(cpack_config ${CMAKE_BINARY_DIR}/CPackConfig.cmake)

if(WIN32)
  add_test(NAME package.zip
    COMMAND bash ${package_scripts}/zip.sh ${CMAKE_CPACK_COMMAND} ${cpack_config} ${CMAKE_BINARY_DIR}
      ${CMAKE_BINARY_DIR}/tockmar-${PROJECT_VERSION}-win32.zip $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR}/LICENSE)
  set_tests_properties(package.zip PROPERTIES TIMEOUT 120 LABELS package)
  return()
endif()

add_test(NAME package.deb COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${cpack_config} -B ${CMAKE_BINARY_DIR})
set_tests_properties(package.deb PROPERTIES FIXTURES_SETUP tockmar_deb)
add_test(NAME package.deb_contents
  COMMAND bash ${package_scripts}/deb_contents.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
add_test(NAME package.loaded_library_depends
  COMMAND bash ${package_scripts}/loaded_library_depends.sh ${CMAKE_BINARY_DIR}/packaging/loaded_library_depends.cmake $<TARGET_FILE:tockmar>)
add_test(NAME package.lintian COMMAND bash ${package_scripts}/lintian.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
add_test(NAME package.icons COMMAND bash ${package_scripts}/icons.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
add_test(NAME package.metainfo COMMAND bash ${package_scripts}/metainfo.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
# A fresh Debian system of its own, fetched from the network: alone, since
# it takes the network, the disk and a minute or two.
add_test(NAME package.deb_install COMMAND bash ${package_scripts}/deb_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
set_tests_properties(package.deb_install PROPERTIES RUN_SERIAL ON SKIP_RETURN_CODE 77 TIMEOUT 900)
set_tests_properties(package.deb_contents package.lintian package.icons package.metainfo package.deb_install PROPERTIES FIXTURES_REQUIRED tockmar_deb)
set_tests_properties(package.deb package.deb_contents package.loaded_library_depends package.lintian package.icons
  package.metainfo PROPERTIES TIMEOUT 300)
set_tests_properties(package.deb package.deb_contents package.loaded_library_depends package.lintian package.icons
  package.metainfo package.deb_install PROPERTIES LABELS package)
