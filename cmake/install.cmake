# Install rules, the CMake package, the pkg-config file and the Debian
# package. tri-demo is installed but is not part of the exported package:
# nothing links against a program.
include(CMakePackageConfigHelpers)

install(
  TARGETS tris
  EXPORT trisTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILE_SET HEADERS)
install(TARGETS tri-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(TRIS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tris)
install(EXPORT trisTargets NAMESPACE tris:: DESTINATION ${TRIS_CMAKE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/trisConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/trisConfig.cmake
  INSTALL_DESTINATION ${TRIS_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/trisConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/trisConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/trisConfigVersion.cmake
        DESTINATION ${TRIS_CMAKE_DIR})

# tris.pc finds the tree it sits in from its own place, so one file is right
# under any prefix: cmake --install --prefix, or the .deb's /usr.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  message(FATAL_ERROR "tris.pc needs CMAKE_INSTALL_LIBDIR relative to the "
                      "prefix, not ${CMAKE_INSTALL_LIBDIR}")
endif()
file(RELATIVE_PATH TRIS_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tris.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/tris.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tris.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(CPACK_PACKAGE_NAME tris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "tris maintainers <tris@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
include(CPack)
