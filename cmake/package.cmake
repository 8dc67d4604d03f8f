# Debian packages, split as Debian splits a library: libtris1 (the shared
# library), libtris-dev (what a program that uses it is built with) and
# tri-demo. Built from a shared Release build installed under /usr, so that
# the library and tris.pc land in the multiarch directory:
#   cmake --workflow --preset package
set(TRIS_PACKAGE_CONTACT
    "tris authors <tris@example.org>"
    CACHE STRING "Maintainer of the Debian packages, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME tris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRIS_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(TRIS_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

set(TRIS_RUNTIME_PACKAGE libtris${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TRIS_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_MULTIARCH same)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# A description is its synopsis, then the extended text, whose paragraphs
# CPack indents and separates as Debian's control files want them. Each
# package has a synopsis of its own, so CPack is given no common summary to
# put before them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(TRIS_ABOUT
    "tris sorts tables of signed integers in place: a stable insertion sort of
32-bit tables and a top-down merge sort of 64-bit tables that writes a fixed
trace of its progress to standard output, with a display function.")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "in-place sorting of integer tables
${TRIS_ABOUT}

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtris-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_MULTIARCH same)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${TRIS_RUNTIME_PACKAGE} (= ${TRIS_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "in-place sorting of integer tables - development files
${TRIS_ABOUT}

This package holds the headers, the CMake package, the pkg-config file and
the manual pages needed to build programs that use tris.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME tri-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION misc)
# dpkg-shlibdeps gives the dependencies on the system's libraries. It cannot
# read libtris1's shlibs file, which is made in the same run, so the
# dependency on libtris1 is written here as that file states it; the build
# tree is where dpkg-shlibdeps finds the library itself.
set(CPACK_DEBIAN_DEMO_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS
    "${TRIS_RUNTIME_PACKAGE} (${CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY} ${TRIS_DEBIAN_VERSION})"
)
set(CPACK_DEBIAN_DEMO_DESCRIPTION
    "demonstration of the tris insertion sort
tri-demo writes a built-in table of five integers, sorts it in place with the
tris insertion sort and writes it again. It reads no input of any kind.")

# Each package carries the copyright and the Debian changelog, under its own
# name in /usr/share/doc.
set(TRIS_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
               ${TRIS_DEBIAN_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${TRIS_DEBIAN_DIR}/changelog.Debian.gz
  COMMAND ${GZIP} -9 -n -c ${TRIS_DEBIAN_DIR}/changelog >
          ${TRIS_DEBIAN_DIR}/changelog.Debian.gz
  DEPENDS ${TRIS_DEBIAN_DIR}/changelog
  VERBATIM)
add_custom_target(tris_debian_changelog ALL
                  DEPENDS ${TRIS_DEBIAN_DIR}/changelog.Debian.gz)
foreach(component runtime development demo)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(
    FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
          ${TRIS_DEBIAN_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endforeach()

# dpkg runs ldconfig once for all packages that name the trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
# CPack also writes a postinst and a postrm that call ldconfig, for any
# library under /usr/lib, and has no way to leave them out; the override
# says so where lintian reads it.
install(
  FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${TRIS_RUNTIME_PACKAGE}
  COMPONENT runtime
  EXCLUDE_FROM_ALL)

include(CPack)
