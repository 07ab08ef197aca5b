# `cpack -G DEB` in the build tree: one Debian package of everything the
# install rules put in place, for /usr. Its dependencies are the libraries the
# programs link (found by dpkg-shlibdeps) and the run-time packages that
# scripts/deps.sh lists as such; build and test packages are not among them.
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/deps.sh _suite_deps_lines)
set(_suite_runtime_packages "")
set(_suite_in_runtime FALSE)
foreach(_line IN LISTS _suite_deps_lines)
  if(_line MATCHES "^runtime=\\(")
    set(_suite_in_runtime TRUE)
  elseif(_suite_in_runtime AND _line MATCHES "^\\)")
    set(_suite_in_runtime FALSE)
  elseif(_suite_in_runtime AND NOT _line MATCHES "^[ \t]*#")
    string(STRIP "${_line}" _line)
    string(REGEX REPLACE "[ \t]+" ";" _names "${_line}")
    list(APPEND _suite_runtime_packages ${_names})
  endif()
endforeach()
string(JOIN ", " _suite_runtime_depends ${_suite_runtime_packages})

set(CPACK_PACKAGE_NAME docsuite)
set(CPACK_PACKAGE_VENDOR "The document suite's developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop document-imaging suite: scanning, filing, recognition, viewing and photo printing")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The document suite's developers <docsuite@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The suite's own libraries are in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${SUITE_LIB_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_suite_runtime_depends}")
set(CPACK_GENERATOR DEB)
include(CPack)
