# Checks that each program or build file a document shows is the very file
# the tests build: the fenced block on the lines after "<!-- file: PATH -->"
# must equal PATH (from the top of the source tree) byte for byte. A block
# after "<!-- output: PATH -->" shows what a program writes, with notes: less
# each line's note (from two spaces and a "# " to the line's end) and the
# spaces at each line's end, it must equal PATH less the same spaces. A
# document with no "file" line fails, as would one whose marker has no
# block.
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
next_marked_block(${DOC} "<!-- output: " "${text}")
while(MARKED_FOUND)
  file(READ ${SOURCE_ROOT}/${MARKED_ARGUMENT} expected)
  string(REGEX REPLACE "  +# [^\n]*\n" "\n" written "${MARKED_BLOCK}")
  string(REGEX REPLACE " +\n" "\n" written "${written}")
  string(REGEX REPLACE " +\n" "\n" expected "${expected}")
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "${DOC} shows the output ${MARKED_ARGUMENT} "
                        "otherwise than it is:\n${written}\ninstead of:\n"
                        "${expected}")
  endif()
  math(EXPR shown "${shown} + 1")
  next_marked_block(${DOC} "<!-- output: " "${MARKED_REST}")
endwhile()
message(STATUS "${DOC}: ${shown} files shown as they are")
