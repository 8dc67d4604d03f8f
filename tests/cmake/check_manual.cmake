# Formats each manual page with man and fails on any warning groff gives.
# -D PAGES=list of roff files
find_program(MAN man REQUIRED)
foreach(page IN LISTS PAGES)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} --warnings -E UTF-8 -l
            ${page}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE warnings
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "man --warnings -l ${page} (${status}):\n${warnings}")
  endif()
endforeach()
