# Configures the project with a build's options on a PATH that reaches
# every program the test's own PATH does but the ones the tests run, and
# checks that the configure stops before it sets up the compiler, its
# install command naming the package of each hidden program and nothing
# else: installing what it names must be enough for the tests. The command
# must work when pasted on a bare Debian: the package lists updated first,
# no recommended packages, and sudo before each apt-get unless the
# configure runs as root.
# -D SOURCE_DIR=project -D WORK_DIR=scratch folder -D GENERATOR=...
# -D CACHE=initial cache with the build's options
# -D PROGRAMS=list of program=package
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
set(bin ${WORK_DIR}/bin)
file(MAKE_DIRECTORY ${bin})

set(hidden "")
set(expected "")
foreach(entry IN LISTS PROGRAMS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 program)
  list(GET pair 1 package)
  list(APPEND hidden ${program})
  list(APPEND expected ${package})
endforeach()
list(REMOVE_DUPLICATES expected)
list(SORT expected)
if(NOT expected)
  message(FATAL_ERROR "no program to hide: PROGRAMS is empty")
endif()

# The first of each name along the PATH, as a shell finds it. The pattern
# leaves out "[", which would join the items after it in a CMake list, and
# is no program the configure looks for.
string(REPLACE ":" ";" folders "$ENV{PATH}")
foreach(folder IN LISTS folders)
  file(GLOB entries LIST_DIRECTORIES false "${folder}/[A-Za-z0-9_]*")
  foreach(file IN LISTS entries)
    get_filename_component(name "${file}" NAME)
    if(name MATCHES "^[A-Za-z0-9._+-]+$"
       AND NOT name IN_LIST hidden
       AND NOT IS_SYMLINK ${bin}/${name})
      file(CREATE_LINK ${file} ${bin}/${name} SYMBOLIC)
    endif()
  endforeach()
endforeach()

set(build ${WORK_DIR}/build)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PATH=${bin} ${CMAKE_COMMAND} -S
          ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -C ${CACHE}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "the configure without ${hidden} passed:\n${output}")
endif()
if(EXISTS ${build}/CMakeFiles/${CMAKE_VERSION}/CMakeCXXCompiler.cmake)
  message(FATAL_ERROR "the configure without ${hidden} set up the compiler "
                      "before it stopped:\n${output}")
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE user_id
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(sudo "sudo ")
if(user_id STREQUAL "0")
  set(sudo "")
endif()
string(CONCAT command "\n *${sudo}apt-get update && ${sudo}apt-get install "
              "-y --no-install-recommends ([^\n]*)\n")
if(NOT output MATCHES "${command}")
  message(FATAL_ERROR "the configure without ${hidden} gives no command "
                      "that installs what it lacks as \"${sudo}apt-get "
                      "update && ${sudo}apt-get install -y "
                      "--no-install-recommends PACKAGE...\":\n${output}")
endif()
string(REPLACE " " ";" named "${CMAKE_MATCH_1}")
list(SORT named)
if(NOT named STREQUAL expected)
  message(FATAL_ERROR "the configure without ${hidden} names ${named} "
                      "rather than ${expected}:\n${output}")
endif()
message(STATUS "without ${hidden}, the configure names ${named}")
