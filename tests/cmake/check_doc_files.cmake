# Checks that each program or build file a document shows is the very file
# the tests build: the fenced block on the lines after "<!-- file: PATH -->"
# must equal PATH (from the top of the source tree) byte for byte. A
# document with no such line fails, as would one whose marker has no block.
# -D DOC=markdown file -D SOURCE_ROOT=top of the source tree
file(READ ${DOC} rest)
set(marker "<!-- file: ")
set(shown 0)
string(FIND "${rest}" "${marker}" at)
while(NOT at EQUAL -1)
  string(LENGTH "${marker}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  if(NOT rest MATCHES "^([^ \n]+) -->\n```[a-z]*\n")
    message(FATAL_ERROR "${DOC}: a file marker not followed by a fenced block:\n"
                        "${marker}${rest}")
  endif()
  set(path ${CMAKE_MATCH_1})
  string(LENGTH "${CMAKE_MATCH_0}" skip)
  string(SUBSTRING "${rest}" ${skip} -1 rest)
  string(FIND "${rest}" "\n```\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${DOC}: the block of ${path} is not closed")
  endif()
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" 0 ${end} block)
  file(READ ${SOURCE_ROOT}/${path} expected)
  if(NOT block STREQUAL expected)
    message(FATAL_ERROR "${DOC} shows ${path} otherwise than it is:\n"
                        "${block}\ninstead of:\n${expected}")
  endif()
  math(EXPR shown "${shown} + 1")
  string(FIND "${rest}" "${marker}" at)
endwhile()
if(shown EQUAL 0)
  message(FATAL_ERROR "${DOC} marks no file it shows")
endif()
message(STATUS "${DOC}: ${shown} files shown as they are")
