# Install rules shared by every deliverable, called once per target from the
# module's own CMakeLists.txt.
#
# The installed tree has the build tree's shape (bin/, lib/, libexec/docsuite/,
# share/<program>/), so the programs find each other and their resources from
# their own path (platform/bundle) in any prefix, and the libraries from
# $ORIGIN/../lib. Test programs, test hooks, stand-ins and data builders are
# never installed: nothing calls suite_install() for them.

# suite_install(<target>... [HELPER] [COMPONENT <component>])
# Programs go to bin/ (HELPER: libexec/docsuite/, never started by hand),
# shared libraries and run-time loaded modules to lib/.
function(suite_install)
  cmake_parse_arguments(I "HELPER" "COMPONENT" "" ${ARGN})
  set(component "")
  if(I_COMPONENT)
    set(component COMPONENT ${I_COMPONENT})
  endif()
  foreach(t IN LISTS I_UNPARSED_ARGUMENTS)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      if(I_HELPER)
        set(dest ${CMAKE_INSTALL_LIBEXECDIR}/docsuite)
      else()
        set(dest ${CMAKE_INSTALL_BINDIR})
      endif()
      install(TARGETS ${t} RUNTIME DESTINATION ${dest} ${component})
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      install(TARGETS ${t} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ${component})
    else()
      message(FATAL_ERROR "suite_install: ${t} is a ${type}, which is never installed")
    endif()
  endforeach()
endfunction()
