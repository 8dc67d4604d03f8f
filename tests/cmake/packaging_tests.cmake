# What other projects see of the module: the installed package (CMake and
# pkg-config), add_subdirectory, the shared library's exports. The Debian
# packages are checked by .ci/check-debian-packages.
set(CONSUMER_OPTIONS
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE})

# Builds the consumer project in tests/<folder> with the options given after
# OPTIONS, then runs the command given after TEST_COMMAND in its build tree.
function(add_consumer_test name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "OPTIONS;TEST_COMMAND")
  add_test(
    NAME ${name}
    COMMAND
      ${CMAKE_CTEST_COMMAND} --build-and-test
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${CMAKE_CURRENT_BINARY_DIR}/${folder}
      --build-generator ${CMAKE_GENERATOR} --build-options ${CONSUMER_OPTIONS}
      ${ARG_OPTIONS} --test-command ${ARG_TEST_COMMAND})
endfunction()

set(INSTALL_TREE ${CMAKE_CURRENT_BINARY_DIR}/install-tree)
if(TRIS_INSTALL)
  add_test(NAME install.tree
           COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix
                   ${INSTALL_TREE} --config $<CONFIG>)
  set_tests_properties(install.tree PROPERTIES FIXTURES_SETUP installed)
  add_consumer_test(
    install.consumer install_consumer
    OPTIONS -DCMAKE_PREFIX_PATH=${INSTALL_TREE}
    TEST_COMMAND ${CMAKE_COMMAND} -E env
                 LD_LIBRARY_PATH=${INSTALL_TREE}/${CMAKE_INSTALL_LIBDIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/install_consumer/consumer)
  set_tests_properties(install.consumer PROPERTIES FIXTURES_REQUIRED installed)
  # A sanitized libtris needs its sanitizer's runtime, which a plain C link
  # with pkg-config's flags does not bring; those builds skip this one. So
  # does a build whose tris.pc names its own prefix rather than the tree it
  # is installed in (the Debian packages' autopkgtest checks that one).
  if(TRIS_PC_RELOCATABLE AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fsanitize")
    # The C consumers are built by the C compiler of this build's target:
    # a cross build's library does not link into a program for the host.
    enable_language(C)
    list(APPEND TRIS_TEST_PROGRAMS pkg-config=pkg-config)
    add_test(
      NAME install.pkg_config_c_consumer
      COMMAND ${CMAKE_COMMAND} -D PREFIX=${INSTALL_TREE}
              -D LIBDIR=${CMAKE_INSTALL_LIBDIR}
              -D INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
              -D SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/c_consumer/consumer.c
              -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/c-consumer -D CC=${CMAKE_C_COMPILER} -P
              ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pkg_config_consumer.cmake)
    # The example a user copies, built with pkg-config's flags alone.
    add_test(
      NAME examples.pkg_config
      COMMAND
        ${CMAKE_COMMAND} -D PREFIX=${INSTALL_TREE}
        -D LIBDIR=${CMAKE_INSTALL_LIBDIR}
        -D INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
        -D SOURCE=${PROJECT_SOURCE_DIR}/examples/pkg-config/sort_with_trace.c
        -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/examples-pkg-config -D CC=${CMAKE_C_COMPILER}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pkg_config_consumer.cmake)
    # The pkg-config recipes of the README and of examples/README.md, run as
    # they stand.
    foreach(recipe IN ITEMS "readme_recipe;README.md;examples/sort_tables"
                            "pkg_config_recipe;examples/README.md;examples/pkg-config")
      list(GET recipe 0 name)
      list(GET recipe 1 document)
      list(GET recipe 2 folder)
      add_test(
        NAME examples.${name}
        COMMAND
          ${CMAKE_COMMAND} -D DOC=${PROJECT_SOURCE_DIR}/${document}
          -D SOURCE_ROOT=${PROJECT_SOURCE_DIR} -D FOLDER=${folder}
          -D PREFIX=${INSTALL_TREE} -D LIBDIR=${CMAKE_INSTALL_LIBDIR}
          -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/examples-${name}
          -D CC=${CMAKE_C_COMPILER} -D CXX=${CMAKE_CXX_COMPILER}
          "-D CXX_FLAGS=${CMAKE_CXX_FLAGS}"
          "-D LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}" -P
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/doc_recipe.cmake)
      set_tests_properties(examples.${name} PROPERTIES FIXTURES_REQUIRED
                                                       installed)
    endforeach()
    set_tests_properties(install.pkg_config_c_consumer examples.pkg_config
                         PROPERTIES FIXTURES_REQUIRED installed)
  endif()
  add_test(
    NAME examples.find_package
    COMMAND
      ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}/examples/sort_tables
      -D WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/examples-find-package
      -D PROGRAM=sort_tables -D PREFIX=${INSTALL_TREE}
      -D LIBDIR=${CMAKE_INSTALL_LIBDIR} -D GENERATOR=${CMAKE_GENERATOR}
      -D CXX=${CMAKE_CXX_COMPILER} "-D CXX_FLAGS=${CMAKE_CXX_FLAGS}"
      "-D LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}" -P
      ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cmake_example.cmake)
  set_tests_properties(examples.find_package PROPERTIES FIXTURES_REQUIRED
                                                        installed)
endif()
# Taken in with add_subdirectory, tris must need no GoogleTest: the consumer
# is configured with find_package(GTest) disabled and no downloads.
add_consumer_test(
  subproject.consumer subproject_consumer
  OPTIONS -DTRIS_SOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
          -DFETCHCONTENT_FULLY_DISCONNECTED=ON
  TEST_COMMAND ${CMAKE_CTEST_COMMAND} --no-tests=error)
if(TRIS_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  add_test(NAME shared.exports
           COMMAND ${CMAKE_COMMAND} -D LIBRARY=$<TARGET_FILE:tris>
                   -D NM=${CMAKE_NM} -D READELF=${CMAKE_READELF} -P
                   ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_exports.cmake)
endif()

get_directory_property(TRIS_DIRECTORY_TESTS TESTS)
foreach(test IN LISTS TRIS_DIRECTORY_TESTS)
  if(test MATCHES "^(install|subproject|shared|examples)\\.")
    set_tests_properties(${test} PROPERTIES LABELS packaging)
  endif()
endforeach()

add_test(NAME release.version
         COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION}
                 "-D PAGES=${PROJECT_SOURCE_DIR}/docs/man/tri-demo.1;${PROJECT_SOURCE_DIR}/docs/man/tris.3"
                 -D DEBIAN_CHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_versions.cmake)
set_tests_properties(release.version PROPERTIES LABELS unit)

add_test(NAME manual.pages
         COMMAND ${CMAKE_COMMAND}
                 "-D PAGES=${PROJECT_SOURCE_DIR}/docs/man/tri-demo.1;${PROJECT_SOURCE_DIR}/docs/man/tris.3"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_manual.cmake)
set_tests_properties(manual.pages PROPERTIES LABELS unit)
list(APPEND TRIS_TEST_PROGRAMS man=man-db)

add_test(NAME docs.readme_files
         COMMAND ${CMAKE_COMMAND} -D DOC=${PROJECT_SOURCE_DIR}/README.md
                 -D SOURCE_ROOT=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_doc_files.cmake)
set_tests_properties(docs.readme_files PROPERTIES LABELS unit)

add_test(NAME docs.readme_declarations
         COMMAND ${CMAKE_COMMAND} -D DOC=${PROJECT_SOURCE_DIR}/README.md
                 -D SOURCE_ROOT=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_doc_declarations.cmake)
set_tests_properties(docs.readme_declarations PROPERTIES LABELS unit)
