# Install rules: the library, its headers, the CMake package, the pkg-config
# file, the demo and the manual pages. Each file belongs to one of three
# components, which the Debian packages follow (debian/*.install):
#   runtime      the shared library itself;
#   development  headers, the static library or the shared library's link,
#                the CMake package, tris.pc, the section-3 pages;
#   demo         tri-demo and its page.
# tri-demo is installed but is not part of the exported package: nothing
# links against a program.
include(CMakePackageConfigHelpers)

install(
  TARGETS tris
  EXPORT trisTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
          NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  FILE_SET HEADERS COMPONENT development)
install(TARGETS tri-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                                 COMPONENT demo)

set(TRIS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tris)
install(
  EXPORT trisTargets
  NAMESPACE tris::
  DESTINATION ${TRIS_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/trisConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/trisConfig.cmake
  INSTALL_DESTINATION ${TRIS_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/trisConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(
  FILES ${CMAKE_CURRENT_BINARY_DIR}/trisConfig.cmake
        ${CMAKE_CURRENT_BINARY_DIR}/trisConfigVersion.cmake
  DESTINATION ${TRIS_CMAKE_DIR}
  COMPONENT development)

# By default tris.pc finds the tree it sits in from its own place, so one
# file is right under any prefix given to cmake --install --prefix, and
# after the tree is moved. A distribution's package, whose files stay where
# they are installed, names the prefix itself instead: pkg-config only
# recognises a system directory, and drops it from the flags, when it is
# written plainly. TRIS_PC_RELOCATABLE chooses (CMakeLists.txt).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}"
   OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "tris.pc needs CMAKE_INSTALL_LIBDIR and "
                      "CMAKE_INSTALL_INCLUDEDIR relative to the prefix, not "
                      "${CMAKE_INSTALL_LIBDIR} and ${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(TRIS_PC_RELOCATABLE)
  file(RELATIVE_PATH TRIS_PC_TO_PREFIX
       /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  set(TRIS_PC_PREFIX "\${pcfiledir}/${TRIS_PC_TO_PREFIX}")
else()
  set(TRIS_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
# tris.pc joins the folders to the prefix with a slash of its own; one at
# the prefix's end (file(RELATIVE_PATH) gives "../../") would be doubled in
# the answers, and so in a run path taken from them.
string(REGEX REPLACE "/+$" "" TRIS_PC_PREFIX "${TRIS_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tris.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/tris.pc @ONLY)
install(
  FILES ${CMAKE_CURRENT_BINARY_DIR}/tris.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

include(${CMAKE_CURRENT_LIST_DIR}/manual.cmake)
