# Compiles SOURCE as C99 with nothing but the flags that pkg-config gives
# for the installed tris, runs it and compares its output with the
# expected_output.txt beside it. Each folder pkg-config names, in the flags
# and in the variables a run path is taken from, must be one of the
# installed tree's, written without a doubled slash.
# -D PREFIX=installed tree -D LIBDIR=its library folder, relative
# -D INCLUDEDIR=its header folder, relative
# -D SOURCE=the C file -D WORK_DIR=scratch folder -D CC=C compiler
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")

# The answer to `pkg-config QUERY... tris`, which must hold no "//".
function(pkg_config_answer result)
  execute_process(
    COMMAND ${PKG_CONFIG} ${ARGN} tris
    OUTPUT_VARIABLE answer
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(JOIN ARGN " " query)
  message(STATUS "pkg-config ${query} tris: ${answer}")
  if(answer MATCHES "//")
    message(FATAL_ERROR "pkg-config ${query} tris doubles a slash: ${answer}")
  endif()
  set(${result} "${answer}" PARENT_SCOPE)
endfunction()

# FOLDER, as pkg-config gave it for QUERY, is the installed tree's TREE_FOLDER.
function(check_folder query folder tree_folder)
  get_filename_component(named "${folder}" REALPATH)
  get_filename_component(wanted "${PREFIX}/${tree_folder}" REALPATH)
  if(NOT named STREQUAL wanted)
    message(FATAL_ERROR "pkg-config's ${query}, ${folder}, is not the "
                        "installed tree's ${tree_folder} (${wanted})")
  endif()
endfunction()

pkg_config_answer(libdir --variable=libdir)
check_folder(libdir "${libdir}" ${LIBDIR})
pkg_config_answer(includedir --variable=includedir)
check_folder(includedir "${includedir}" ${INCLUDEDIR})
pkg_config_answer(flags --cflags --libs)
separate_arguments(flags UNIX_COMMAND "${flags}")
set(named_folders "")
foreach(flag IN LISTS flags)
  if(flag MATCHES "^-I(.+)")
    check_folder(-I "${CMAKE_MATCH_1}" ${INCLUDEDIR})
    list(APPEND named_folders -I)
  elseif(flag MATCHES "^-L(.+)")
    check_folder(-L "${CMAKE_MATCH_1}" ${LIBDIR})
    list(APPEND named_folders -L)
  endif()
endforeach()
if(NOT named_folders STREQUAL "-I;-L")
  message(FATAL_ERROR "pkg-config --cflags --libs tris names ${named_folders}"
                      " rather than one -I and one -L: ${flags}")
endif()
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
