# The desktop's view of the suite: an entry, an icon theme's pictures and
# AppStream data for every program a user starts, installed under share/.
# The icons are drawn by tools/suite-icons at build time into the build
# tree's share/icons/hicolor/, as the installed tree has them.
set(_suite_desktop_ids org.docsuite.Dossimo org.docsuite.Vistrel org.docsuite.Tessaly org.docsuite.Trigly
    org.docsuite.uninstaller)
set(_suite_desktop_dir ${CMAKE_SOURCE_DIR}/cmake/desktop)
set(_suite_icon_stamp ${CMAKE_BINARY_DIR}/share/icons/hicolor/.drawn)
add_custom_command(OUTPUT ${_suite_icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:suite-icons> ${SUITE_SHARE_DIR}/icons/hicolor
  COMMAND ${CMAKE_COMMAND} -E touch ${_suite_icon_stamp}
  DEPENDS suite-icons
  COMMENT "Drawing the programs' desktop icons"
  VERBATIM)
add_custom_target(suite_desktop_icons ALL DEPENDS ${_suite_icon_stamp})
foreach(_id IN LISTS _suite_desktop_ids)
  set(_component "")
  if(_id STREQUAL "org.docsuite.uninstaller")
    set(_component COMPONENT uninstaller)
  endif()
  install(FILES ${_suite_desktop_dir}/${_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${_component})
  install(FILES ${_suite_desktop_dir}/${_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${_component})
  install(DIRECTORY ${SUITE_SHARE_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons ${_component}
          FILES_MATCHING PATTERN "${_id}.png" PATTERN "${_id}.svg")
endforeach()
