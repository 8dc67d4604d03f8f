# Builds the CMake project in SOURCE_DIR against the installed tree, as its
# README says a user would, runs PROGRAM from its build tree and compares
# what it writes with SOURCE_DIR/expected_output.txt.
# -D SOURCE_DIR=project -D WORK_DIR=scratch folder -D PROGRAM=name
# -D PREFIX=installed tree -D LIBDIR=its library folder, relative
# -D GENERATOR=... -D CXX=compiler -D CXX_FLAGS=... -D LINKER_FLAGS=...
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
          -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
          "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}
          ${WORK_DIR}/${PROGRAM}
  OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
file(READ ${SOURCE_DIR}/expected_output.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} wrote:\n${output}\ninstead of:\n${expected}")
endif()
