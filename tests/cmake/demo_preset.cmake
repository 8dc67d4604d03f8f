# Runs the README's demo command in a scratch build tree: the demo preset must
# build and run tri-demo without looking for GoogleTest.
# -D SOURCE_DIR=project -D WORK_DIR=scratch build tree -D LISTING=file holding the expected listing
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}
                        --preset demo OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${WORK_DIR}/CMakeCache.txt cache)
if(cache MATCHES "GTest|googletest" OR EXISTS ${WORK_DIR}/_deps)
  message(FATAL_ERROR "the demo build looked for GoogleTest")
endif()
execute_process(COMMAND ${WORK_DIR}/tri-demo OUTPUT_VARIABLE output
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${LISTING} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "tri-demo wrote:\n${output}")
endif()
