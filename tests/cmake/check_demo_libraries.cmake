# tri-demo uses nothing from the C++ runtime library, and is linked with
# --as-needed so that no run pays for loading it. The loader's own list of
# what a run of tri-demo loads, direct needs and theirs, must name the C
# library and no C++ runtime (libstdc++ or libc++).
# Usage: cmake -D DEMO=path/to/tri-demo -P check_demo_libraries.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 ${DEMO}
  OUTPUT_VARIABLE loaded
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT loaded MATCHES "libc\\.so")
  message(FATAL_ERROR "no list of loaded libraries from ${DEMO} "
                      "(status ${status}):\n${loaded}")
endif()
if(loaded MATCHES "lib(std)?c\\+\\+")
  message(FATAL_ERROR "tri-demo loads the C++ runtime library:\n${loaded}")
endif()
