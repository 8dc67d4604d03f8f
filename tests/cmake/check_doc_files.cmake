# Checks that each program or build file a document shows is the very file
# the tests build: the fenced block on the lines after "<!-- file: PATH -->"
# must equal PATH (from the top of the source tree) byte for byte. A
# document with no such line fails, as would one whose marker has no block.
# -D DOC=markdown file -D SOURCE_ROOT=top of the source tree
include(${CMAKE_CURRENT_LIST_DIR}/marked_blocks.cmake)
file(READ ${DOC} text)
set(shown 0)
next_marked_block(${DOC} "<!-- file: " "${text}")
while(MARKED_FOUND)
  file(READ ${SOURCE_ROOT}/${MARKED_ARGUMENT} expected)
  if(NOT MARKED_BLOCK STREQUAL expected)
    message(FATAL_ERROR "${DOC} shows ${MARKED_ARGUMENT} otherwise than it "
                        "is:\n${MARKED_BLOCK}\ninstead of:\n${expected}")
  endif()
  math(EXPR shown "${shown} + 1")
  next_marked_block(${DOC} "<!-- file: " "${MARKED_REST}")
endwhile()
if(shown EQUAL 0)
  message(FATAL_ERROR "${DOC} marks no file it shows")
endif()
message(STATUS "${DOC}: ${shown} files shown as they are")
