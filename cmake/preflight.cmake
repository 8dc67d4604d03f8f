# Checks, before the project's languages are set up, that the tools and
# libraries a build asks for are installed, and names the Debian package of
# every one that is not, all in one message. Stopping here leaves nothing
# half-detected in the build folder: once they are installed, the same
# command works, with no folder to remove. (A compiler that CMake failed to
# find during project() would leave a cache that keeps failing after it is
# installed.)

set(tris_missing_packages "")
set(tris_missing_reasons "")

# Notes a package the build lacks, with a line saying what it is for.
function(tris_missing package reason)
  list(APPEND tris_missing_packages ${package})
  string(APPEND tris_missing_reasons "  ${reason}\n")
  set(tris_missing_packages "${tris_missing_packages}" PARENT_SCOPE)
  set(tris_missing_reasons "${tris_missing_reasons}" PARENT_SCOPE)
endfunction()

# A find with NO_CACHE skips the search when its variable is already set,
# so each starts from an unset one. Before project() a find searches the
# PATH alone. An argument after the package says what needs the program.
# A package already noted is not looked for again, so that each is named
# once.
macro(tris_need_program program package)
  unset(tris_found_program)
  if(NOT "${package}" IN_LIST tris_missing_packages)
    find_program(tris_found_program NAMES ${program} NO_CACHE)
    if(NOT tris_found_program)
      tris_missing(${package} "${program} is not installed${ARGN}")
    endif()
  endif()
endmacro()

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

if(NOT CMAKE_MAKE_PROGRAM)
  if(CMAKE_GENERATOR STREQUAL "Ninja")
    tris_need_program(ninja ninja-build)
  elseif(CMAKE_GENERATOR STREQUAL "Unix Makefiles")
    tris_need_program(make make)
  endif()
endif()

set(tris_compiler "$ENV{CXX}")
if(DEFINED CMAKE_CXX_COMPILER)
  set(tris_compiler "${CMAKE_CXX_COMPILER}")
endif()
# With no compiler named, CMake looks for one by the usual names; with none
# of them, g++ is the one to install.
if(NOT tris_compiler)
  find_program(tris_found_compiler NAMES c++ g++ clang++ NO_CACHE)
  if(NOT tris_found_compiler)
    tris_missing(g++ "no C++ compiler is installed")
  endif()
  unset(tris_found_compiler)
endif()
if(tris_compiler)
  tris_compiler_package("${tris_compiler}" tris_compiler_package_name)
  find_program(tris_found_compiler NAMES ${tris_compiler} NO_CACHE)
  if(NOT tris_found_compiler)
    tris_missing("${tris_compiler_package_name}"
                 "${tris_compiler} is not installed")
    set(tris_compiler "")
  endif()
endif()

if(CMAKE_CXX_CLANG_TIDY)
  list(GET CMAKE_CXX_CLANG_TIDY 0 tris_tidy)
  tris_need_program("${tris_tidy}" clang-tidy)
endif()

if(TRIS_MEMCHECK)
  tris_need_program(valgrind valgrind " (the memcheck tests run it)")
endif()

# The tests' GoogleTest (tests/CMakeLists.txt): the system's build, or
# Debian's sources, which libgtest-dev brings too; a build against libc++
# can use only the sources. A download happens only when asked for.
if((NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
   AND NOT TRIS_DOWNLOAD_GOOGLETEST
   AND NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
    tris_missing(googletest "the tests need GoogleTest's sources for libc++ \
(-DBUILD_TESTING=OFF builds without the tests)")
  else()
    find_path(tris_found_gtest NAMES gtest/gtest.h
              PATHS /usr/local/include /usr/include NO_CACHE)
    if(NOT tris_found_gtest)
      tris_missing(libgtest-dev "the tests need GoogleTest \
(-DBUILD_TESTING=OFF builds without the tests)")
    endif()
  endif()
endif()

# The programs the tests run, each where the tests that run it are
# registered (tests/CMakeLists.txt and tests/cmake/packaging_tests.cmake
# list them, and preflight.test_programs checks that a configure without
# them names their packages): the manual pages are formatted by man; an
# install whose tris.pc is relocatable, and whose library needs no
# sanitizer's runtime, is taken in by pkg-config; the demo preset is built
# again, with make.
if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  tris_need_program(man man-db " (the tests format the manual pages)")
  if((NOT DEFINED TRIS_INSTALL OR TRIS_INSTALL)
     AND (NOT DEFINED TRIS_PC_RELOCATABLE OR TRIS_PC_RELOCATABLE)
     AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fsanitize")
    tris_need_program(pkg-config pkg-config
                      " (the tests build programs with its flags)")
  endif()
  if(NOT DEFINED TRIS_REBUILD_TESTS OR TRIS_REBUILD_TESTS)
    tris_need_program(make make " (the tests build the demo preset, \
-DTRIS_REBUILD_TESTS=OFF leaves that out)")
  endif()
endif()

# The benchmark runner times boost's pdqsort and spinsort, which are
# header-only.
if(TRIS_BENCHMARKS)
  find_path(tris_found_boost_sort NAMES boost/sort/pdqsort/pdqsort.hpp
            PATHS /usr/local/include /usr/include NO_CACHE)
  if(NOT tris_found_boost_sort)
    tris_missing(libboost-dev "the benchmark runner needs boost's sort \
headers (-DTRIS_BENCHMARKS=OFF builds without it)")
  endif()
endif()

# The emulated vector merge compiles the kernel against SIMDe's AVX-512,
# which is header-only and the same for every architecture: a cross build
# takes it from the build machine's /usr/include too.
if(TRIS_EMULATED_VECTOR_MERGE)
  find_path(tris_found_simde NAMES simde/x86/avx512.h
            PATHS /usr/local/include /usr/include NO_CACHE
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT tris_found_simde)
    tris_missing(libsimde-dev "the emulated vector merge needs SIMDe's \
headers (-DTRIS_EMULATED_VECTOR_MERGE=OFF builds without it)")
  endif()
endif()

# A standard library or sanitizer runtime the flags ask for: link a
# program with them now, so that its absence is named. Once CMake has set
# up the compiler in this folder, that has been seen to work. The presets
# give the sanitizer's flags to both the compiler and the linker, so each
# flag is passed, and shown, once.
if(tris_compiler
   AND NOT EXISTS ${CMAKE_BINARY_DIR}/CMakeFiles/${CMAKE_VERSION}/CMakeCXXCompiler.cmake
   AND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES
       "-stdlib=libc\\+\\+|-fsanitize")
  set(tris_probe ${CMAKE_BINARY_DIR}/CMakeFiles/tris-preflight)
  file(WRITE ${tris_probe}/probe.cpp "#include <vector>\nint main() {}\n")
  separate_arguments(tris_flags UNIX_COMMAND
                     "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  list(REMOVE_DUPLICATES tris_flags)
  list(FILTER tris_flags EXCLUDE REGEX "^-fsanitize=fuzzer-no-link$")
  execute_process(
    COMMAND ${tris_compiler} ${tris_flags} ${tris_probe}/probe.cpp -o
            ${tris_probe}/probe
    RESULT_VARIABLE tris_probe_result
    ERROR_VARIABLE tris_probe_error)
  file(REMOVE_RECURSE ${tris_probe})
  if(NOT tris_probe_result EQUAL 0)
    list(JOIN tris_flags " " tris_flags_text)
    string(STRIP "${tris_probe_error}" tris_probe_error)
    string(REPLACE "\n" "\n    " tris_probe_error "${tris_probe_error}")
    set(tris_needs "")
    if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
      list(APPEND tris_needs libc++-dev libc++abi-dev)
    endif()
    if(tris_flags_text MATCHES "-fsanitize")
      list(APPEND tris_needs libclang-rt-14-dev)
    endif()
    string(CONCAT tris_probe_reason "${tris_compiler} cannot link a program"
                  " with ${tris_flags_text}:\n    ${tris_probe_error}")
    tris_missing("${tris_needs}" "${tris_probe_reason}")
  endif()
endif()

if(tris_missing_packages)
  list(REMOVE_DUPLICATES tris_missing_packages)
  list(JOIN tris_missing_packages " " tris_missing_packages)
  # The command is pasted on a bare Debian, whose package lists may be
  # empty, as whoever configures: root has no sudo there, anyone else needs
  # it. Where id cannot say, sudo is the safer guess.
  execute_process(
    COMMAND id -u
    OUTPUT_VARIABLE tris_user_id
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE tris_id_status
    ERROR_QUIET)
  set(tris_sudo "sudo ")
  if(tris_id_status EQUAL 0 AND tris_user_id STREQUAL "0")
    set(tris_sudo "")
  endif()
  # CMake wraps a message's lines at 77 columns unless they start with a
  # space: the install line stays whole, to be copied as it is.
  message(FATAL_ERROR
          "this build lacks:\n${tris_missing_reasons}"
          "On Debian:\n"
          "  ${tris_sudo}apt-get update && ${tris_sudo}apt-get install -y "
          "--no-install-recommends ${tris_missing_packages}\n"
          "then run the same command again.")
endif()
