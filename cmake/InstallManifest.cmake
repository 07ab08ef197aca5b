# The last install step: the list of what the suite installed, beside the
# uninstaller's root helper (libexec/docsuite/install-manifest). The helper
# removes exactly these files, relative to the prefix ("f" lines), and then
# the suite's own folders ("d" lines) that are left empty. Folders the suite
# shares with the rest of the system (bin/, share/applications/, ...) are
# never listed. It belongs to the uninstaller's component, so that installing
# the uninstaller alone lists just what that installed.
install(CODE [[
  set(_shared bin lib libexec share share/applications share/icons share/polkit-1 share/mime share/man share/doc
      share/metainfo share/thumbnailers share/dbus-1 lib/pkgconfig lib/cmake)
  set(_roots "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_PREFIX}")
  set(_files "")
  set(_folders "")
  foreach(_f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    set(_rel "")
    foreach(_root IN LISTS _roots)
      string(LENGTH "${_root}/" _n)
      string(SUBSTRING "${_f}" 0 ${_n} _head)
      if(_rel STREQUAL "" AND _head STREQUAL "${_root}/")
        string(SUBSTRING "${_f}" ${_n} -1 _rel)
      endif()
    endforeach()
    if(_rel STREQUAL "" OR (IS_DIRECTORY "${_f}" AND NOT IS_SYMLINK "${_f}"))
      # Not ours to list: outside the prefix (never removed), or a folder (listed below when it is the suite's).
      continue()
    endif()
    list(APPEND _files "${_rel}")
    get_filename_component(_dir "${_rel}" DIRECTORY)
    while(NOT _dir STREQUAL "")
      list(FIND _shared "${_dir}" _at)
      if(_at EQUAL -1 AND NOT _dir MATCHES "^(share/(applications|icons|polkit-1|mime|man|doc|metainfo|thumbnailers|dbus-1)|lib/(pkgconfig|cmake))/")
        list(APPEND _folders "${_dir}")
      endif()
      get_filename_component(_dir "${_dir}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  list(REMOVE_DUPLICATES _folders)
  set(_text "# What the suite installed, relative to its prefix: f files, d its own folders.\n")
  foreach(_r IN LISTS _files)
    string(APPEND _text "f ${_r}\n")
  endforeach()
  foreach(_r IN LISTS _folders)
    string(APPEND _text "d ${_r}\n")
  endforeach()
  file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/libexec/docsuite/install-manifest" "${_text}")
  message(STATUS "Install manifest: libexec/docsuite/install-manifest")
]] COMPONENT uninstaller)
