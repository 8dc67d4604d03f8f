# Builds the Debian packages as the package preset does, in a scratch tree,
# and checks them as a user of them would meet them:
#   - exactly libtris1, libtris-dev and tri-demo are made;
#   - lintian reports no error and no warning on any of them;
#   - extracted together into one root, they build a C program through
#     pkg-config alone, and that program and the packaged tri-demo run and
#     write what they must;
#   - man finds each function's page there.
# -D SOURCE_DIR=project -D WORK_DIR=scratch folder
# -D C_CONSUMER=tests/c_consumer -D LISTING=expected tri-demo output
# -D CC=C compiler -D CPACK=cpack
foreach(tool lintian dpkg-deb dpkg-shlibdeps file readelf pkg-config man)
  string(MAKE_C_IDENTIFIER "${tool}" variable)
  find_program(${variable} ${tool} REQUIRED)
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(BUILD ${WORK_DIR}/build)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD} --preset
                        package OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
load_cache(${BUILD} READ_WITH_PREFIX PACKAGE_ CMAKE_INSTALL_LIBDIR)
set(LIBDIR ${PACKAGE_CMAKE_INSTALL_LIBDIR})  # the multiarch folder under /usr
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B
                        ${WORK_DIR}/debs OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

file(GLOB packages ${WORK_DIR}/debs/*.deb)
set(names)
foreach(package IN LISTS packages)
  execute_process(COMMAND ${dpkg_deb} --field ${package} Package
                  OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE
                                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "libtris-dev;libtris1;tri-demo")
  message(FATAL_ERROR "the packages are ${names}, from ${packages}")
endif()

execute_process(
  COMMAND ${lintian} --fail-on error,warning ${packages}
  OUTPUT_VARIABLE report
  ERROR_VARIABLE lintianErrors
  RESULT_VARIABLE lintianStatus)
message(STATUS "lintian:\n${report}")
if(NOT lintianStatus EQUAL 0)
  message(FATAL_ERROR "lintian rejects the packages:\n${report}${lintianErrors}")
endif()

set(ROOT ${WORK_DIR}/root)
foreach(package IN LISTS packages)
  execute_process(COMMAND ${dpkg_deb} --extract ${package} ${ROOT}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -D PREFIX=${ROOT}/usr -D LIBDIR=${LIBDIR}
          -D SOURCE=${C_CONSUMER}/consumer.c -D WORK_DIR=${WORK_DIR}/c-consumer -D
          CC=${CC} -P ${CMAKE_CURRENT_LIST_DIR}/pkg_config_consumer.cmake
  COMMAND_ERROR_IS_FATAL ANY)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${ROOT}/usr/${LIBDIR}
          ${ROOT}/usr/bin/tri-demo
  OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
file(READ ${LISTING} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the packaged tri-demo wrote:\n${output}")
endif()

foreach(page triInsertion triFusion sousTriFusion fusion triFusionFlux
             sousTriFusionFlux fusionFlux copySousTable
             affichertab tri-demo)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${man} -M ${ROOT}/usr/share/man
            ${page}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE manErrors
    RESULT_VARIABLE manStatus)
  if(NOT manStatus EQUAL 0 OR NOT text MATCHES "${page}")
    message(FATAL_ERROR "man ${page} failed (${manStatus}): ${manErrors}")
  endif()
endforeach()
message(STATUS "packages: ${names}")
