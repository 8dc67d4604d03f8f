# Builds the Debian package from a configured build tree and checks that it
# holds the demo, the library, the headers, the CMake package and tris.pc.
# -D BUILD_DIR=build tree -D WORK_DIR=scratch folder -D CONFIG=build type
# -D CPACK=cpack
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CPACK} -G DEB -C "${CONFIG}" --config ${BUILD_DIR}/CPackConfig.cmake
          -B ${WORK_DIR}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${packages}")
endif()
execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "${packages}:\n${listing}")
foreach(
  entry
  ./usr/bin/tri-demo
  ./usr/include/tris/tris.h
  ./usr/include/tris/utils.h
  ./usr/include/tris/tris_export.h
  ./usr/lib/libtris
  ./usr/lib/cmake/tris/trisConfig.cmake
  ./usr/lib/cmake/tris/trisTargets.cmake
  ./usr/lib/pkgconfig/tris.pc)
  string(FIND "${listing}" " ${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${entry}")
  endif()
endforeach()
