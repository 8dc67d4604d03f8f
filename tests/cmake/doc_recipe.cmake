# Runs a build recipe of a document as a user who installed tris under
# $HOME/.local would: the sh block on the lines after
# "<!-- recipe: FOLDER -->" in DOC, as it stands, in a copy of FOLDER (from
# the top of the source tree), with `cc` and `c++` the build's compilers and
# no LD_LIBRARY_PATH, so a program linked to a shared libtris starts only if
# the recipe gives its run path. The loader's or the program's complaints
# go to this test's output. The recipe's standard output must equal
# FOLDER/expected_output.txt, and each FOLDER/expected_NAME the file NAME
# the recipe leaves.
# -D DOC=markdown file -D SOURCE_ROOT=top of the source tree -D FOLDER=...
# -D PREFIX=installed tree -D LIBDIR=its library folder, relative
# -D WORK_DIR=scratch folder -D CC=C compiler -D CXX=C++ compiler
# -D CXX_FLAGS=... -D LINKER_FLAGS=...
file(READ ${DOC} text)
set(marker "<!-- recipe: ${FOLDER} -->\n```sh\n")
string(FIND "${text}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC} has no line \"<!-- recipe: ${FOLDER} -->\" "
                      "before an sh block")
endif()
string(LENGTH "${marker}" skip)
math(EXPR at "${at} + ${skip}")
string(SUBSTRING "${text}" ${at} -1 text)
string(FIND "${text}" "\n```\n" end)
math(EXPR end "${end} + 1")
string(SUBSTRING "${text}" 0 ${end} recipe)

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_ROOT}/${FOLDER}/ DESTINATION ${WORK_DIR}/run)
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/bin)
file(CREATE_LINK ${PREFIX} ${WORK_DIR}/home/.local SYMBOLIC)
set(warnings "-Wall -Wextra -Wpedantic -Werror")
file(WRITE ${WORK_DIR}/bin/cc
     "#!/bin/sh\nexec ${CC} -std=c99 ${warnings} \"$@\"\n")
file(WRITE ${WORK_DIR}/bin/c++
     "#!/bin/sh\nexec ${CXX} ${CXX_FLAGS} ${LINKER_FLAGS} ${warnings} \"$@\"\n")
file(CHMOD ${WORK_DIR}/bin/cc ${WORK_DIR}/bin/c++ PERMISSIONS OWNER_READ
     OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${WORK_DIR}/recipe.sh "${recipe}")
message(STATUS "the recipe of ${DOC}:\n${recipe}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
          HOME=${WORK_DIR}/home "PATH=${WORK_DIR}/bin:$ENV{PATH}"
          PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
          sh -e ${WORK_DIR}/recipe.sh
  WORKING_DIRECTORY ${WORK_DIR}/run
  OUTPUT_VARIABLE output
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recipe failed (${status}), having written:\n${output}")
endif()
file(READ ${WORK_DIR}/run/expected_output.txt expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the recipe wrote:\n${output}\ninstead of:\n${expected}")
endif()
file(GLOB expected_files RELATIVE ${WORK_DIR}/run ${WORK_DIR}/run/expected_*)
list(REMOVE_ITEM expected_files expected_output.txt)
foreach(name IN LISTS expected_files)
  string(REGEX REPLACE "^expected_" "" made ${name})
  file(READ ${WORK_DIR}/run/${name} expected)
  if(EXISTS ${WORK_DIR}/run/${made})
    file(READ ${WORK_DIR}/run/${made} written)
  else()
    set(written "(no file)")
  endif()
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "the recipe left ${made}:\n${written}\ninstead of:\n${expected}")
  endif()
endforeach()
