# Compiles SOURCE as C99 with nothing but the flags that pkg-config gives
# for the installed tris, runs it and compares its output with the
# expected_output.txt beside it.
# -D PREFIX=installed tree -D LIBDIR=its library folder, relative
# -D SOURCE=the C file -D WORK_DIR=scratch folder -D CC=C compiler
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
execute_process(
  COMMAND ${PKG_CONFIG} --cflags --libs tris
  OUTPUT_VARIABLE flags
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "pkg-config --cflags --libs tris: ${flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror
          ${SOURCE} ${flags} -o ${WORK_DIR}/c_consumer
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}
          ${WORK_DIR}/c_consumer
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(SOURCE_DIR ${SOURCE} DIRECTORY)
file(READ ${SOURCE_DIR}/expected_output.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the C consumer wrote:\n${output}\ninstead of:\n${expected}")
endif()
