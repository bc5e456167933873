# What `cmake --install` puts under the prefix. On Linux: the program, its
# desktop entry and its icon, where desktops look for them, its manual page,
# and the package's copyright and changelog. On Windows: the executable and
# its read-me and licence side by side, as they go into the zip.
if(NOT WIN32)
  include(GNUInstallDirs)
  install(TARGETS tockmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/src/resources/tockmar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TOCKMAR_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tockmar)
  # Compressed as Debian's policy asks: for good, with no name or time
  # stamp inside.
  foreach(pair IN ITEMS changelog:${CMAKE_INSTALL_DATADIR}/doc/tockmar tockmar.1:${CMAKE_INSTALL_MANDIR}/man1)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 file)
    list(GET pair 1 destination)
    set(compressed ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/${file} > ${compressed}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file}
      VERBATIM)
    list(APPEND compressed_files ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
  endforeach()
  add_custom_target(tockmar_packaging_files ALL DEPENDS ${compressed_files})
else()
  install(TARGETS tockmar RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt DESTINATION . RENAME README.txt)
  # The licence with the line ends Windows' editors expect.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
endif()
