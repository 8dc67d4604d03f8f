# Checks, before the project's languages are set up, that the tools a build
# asks for are installed, and names the Debian package of any that is not.
# Stopping here leaves nothing half-detected in the build folder: once the
# tool is installed, the same command works, with no folder to remove.
# (A compiler that CMake failed to find during project() would leave a cache
# that keeps failing after it is installed.)

function(tris_require_program program package)
  find_program(found NAMES ${program} NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR
            "${program} is not installed; this build needs it.\n"
            "On Debian: apt-get install ${package}\n"
            "then run the same command again.")
  endif()
endfunction()

# The Debian package that brings a compiler, by the name a preset gives it.
function(tris_compiler_package compiler result)
  get_filename_component(name "${compiler}" NAME)
  if(name MATCHES "^clang")
    set(${result} clang PARENT_SCOPE)
  elseif(name MATCHES "^g\\+\\+")
    set(${result} g++ PARENT_SCOPE)
  else()
    set(${result} "the package that holds ${name}" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_GENERATOR STREQUAL "Ninja" AND NOT CMAKE_MAKE_PROGRAM)
  tris_require_program(ninja ninja-build)
endif()

set(tris_compiler "$ENV{CXX}")
if(DEFINED CMAKE_CXX_COMPILER)
  set(tris_compiler "${CMAKE_CXX_COMPILER}")
endif()
if(tris_compiler)
  tris_compiler_package("${tris_compiler}" tris_compiler_package_name)
  tris_require_program("${tris_compiler}" "${tris_compiler_package_name}")
endif()

if(CMAKE_CXX_CLANG_TIDY)
  list(GET CMAKE_CXX_CLANG_TIDY 0 tris_tidy)
  tris_require_program("${tris_tidy}" clang-tidy)
endif()

# A standard library or sanitizer runtime the flags ask for: link a
# program with them now, so that its absence is named. Once CMake has set
# up the compiler in this folder, that has been seen to work.
if(tris_compiler
   AND NOT EXISTS ${CMAKE_BINARY_DIR}/CMakeFiles/${CMAKE_VERSION}/CMakeCXXCompiler.cmake
   AND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES
       "-stdlib=libc\\+\\+|-fsanitize")
  set(tris_probe ${CMAKE_BINARY_DIR}/CMakeFiles/tris-preflight)
  file(WRITE ${tris_probe}/probe.cpp "#include <vector>\nint main() {}\n")
  separate_arguments(tris_flags UNIX_COMMAND
                     "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  list(FILTER tris_flags EXCLUDE REGEX "^-fsanitize=fuzzer-no-link$")
  execute_process(
    COMMAND ${tris_compiler} ${tris_flags} ${tris_probe}/probe.cpp -o
            ${tris_probe}/probe
    RESULT_VARIABLE tris_probe_result
    ERROR_VARIABLE tris_probe_error)
  file(REMOVE_RECURSE ${tris_probe})
  if(NOT tris_probe_result EQUAL 0)
    set(tris_needs "")
    if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
      string(APPEND tris_needs " libc++-dev libc++abi-dev")
    endif()
    if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
      string(APPEND tris_needs " libclang-rt-14-dev")
    endif()
    message(FATAL_ERROR
            "${tris_compiler} cannot link a program with this build's flags:\n"
            "  ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}\n"
            "${tris_probe_error}\n"
            "On Debian: apt-get install${tris_needs}\n"
            "then run the same command again.")
  endif()
endif()
