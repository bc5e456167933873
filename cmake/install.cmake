# What `cmake --install` puts under the prefix. On Linux: the program, its
# desktop entry, its AppStream metainfo and its icon at each size, where
# desktops and software centres look for them, its manual page,
# and the package's copyright and changelog. On Windows: the executable and
# its read-me and licence side by side, as they go into the zip.

# The version is project()'s alone; the changelog's newest entry must be
# that release.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest_entry LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(NOT newest_entry MATCHES "^tockmar \\(${version_pattern}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${newest_entry}\", not with version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(NOT WIN32)
  include(GNUInstallDirs)
  install(TARGETS tockmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compilers' names and versions are of no use in an installed program.
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tockmar\" COMMAND_ERROR_IS_FATAL ANY)")
  # Software centres know the program by its AppStream id, and find its
  # desktop entry by the same name.
  set(component_id org.tockmar.tockmar)
  install(FILES ${PROJECT_SOURCE_DIR}/src/resources/${component_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  set(metainfo ${CMAKE_BINARY_DIR}/packaging/${component_id}.metainfo.xml)
  # The metainfo is written for the AppStream of the system it is built on,
  # which is the one its software centres read it with.
  find_program(APPSTREAMCLI appstreamcli)
  set(appstream_version 1.0)
  if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} --version OUTPUT_VARIABLE appstream_said)
    if(appstream_said MATCHES "([0-9]+\\.[0-9]+(\\.[0-9]+)?)")
      set(appstream_version ${CMAKE_MATCH_1})
    endif()
  else()
    message(STATUS "No appstreamcli: the metainfo is written for AppStream ${appstream_version}")
  endif()
  add_custom_command(OUTPUT ${metainfo}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/${component_id}.metainfo.xml.in
            -DCHANGELOG=${PROJECT_SOURCE_DIR}/packaging/changelog
            -DAPPSTREAM_VERSION=${appstream_version} -DOUTPUT=${metainfo}
            -P ${PROJECT_SOURCE_DIR}/tools/make_metainfo.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${component_id}.metainfo.xml.in ${PROJECT_SOURCE_DIR}/packaging/changelog
            ${PROJECT_SOURCE_DIR}/tools/make_metainfo.cmake
    COMMENT "Making the AppStream metainfo"
    VERBATIM)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS TOCKMAR_ICON_SIZES)
    install(FILES ${TOCKMAR_ICON_THEME}/${size}x${size}/apps/tockmar.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tockmar)
  # The manual page names the project's version.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/tockmar.1.in ${CMAKE_BINARY_DIR}/packaging/tockmar.1 @ONLY)
  # Compressed as Debian's policy asks: for good, with no name or time
  # stamp inside.
  foreach(pair IN ITEMS ${PROJECT_SOURCE_DIR}/packaging/changelog:${CMAKE_INSTALL_DATADIR}/doc/tockmar
                        ${CMAKE_BINARY_DIR}/packaging/tockmar.1:${CMAKE_INSTALL_MANDIR}/man1)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 destination)
    get_filename_component(file ${source} NAME)
    set(compressed ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
      COMMAND gzip -9nc ${source} > ${compressed}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND compressed_files ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
  endforeach()
  add_custom_target(tockmar_packaging_files ALL DEPENDS ${compressed_files} ${metainfo})
else()
  install(TARGETS tockmar RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt DESTINATION . RENAME README.txt)
  # The licence with the line ends Windows' editors expect.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
endif()
