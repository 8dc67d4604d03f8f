include(CMakePackageConfigHelpers)

install(
  TARGETS tris tri-demo
  EXPORT trisTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tris)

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
