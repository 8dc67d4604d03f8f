# Checks that the declarations a document shows are the headers' own: each
# line of the fenced block after "<!-- declared in: FILE... -->" must stand,
# whole and as it is written, as a line of one of those files (from the top
# of the source tree). A document with no such marker fails, as does a
# marker whose block is missing or empty.
# -D DOC=markdown file -D SOURCE_ROOT=top of the source tree
include(${CMAKE_CURRENT_LIST_DIR}/marked_blocks.cmake)
file(READ ${DOC} text)
set(shown 0)
next_marked_block(${DOC} "<!-- declared in: " "${text}")
while(MARKED_FOUND)
  separate_arguments(headers UNIX_COMMAND "${MARKED_ARGUMENT}")
  if(MARKED_BLOCK STREQUAL "\n")
    message(FATAL_ERROR "${DOC}: the block from ${headers} is empty")
  endif()
  # Each header's lines between newlines, so that a shown line is found
  # only whole. Lines hold semicolons, so they are searched for as text,
  # never split into CMake lists.
  set(texts "\n")
  foreach(header IN LISTS headers)
    file(READ ${SOURCE_ROOT}/${header} text)
    string(APPEND texts "${text}\n")
  endforeach()
  set(lines "${MARKED_BLOCK}")
  string(FIND "${lines}" "\n" end_of_line)
  while(NOT end_of_line EQUAL -1)
    string(SUBSTRING "${lines}" 0 ${end_of_line} line)
    math(EXPR end_of_line "${end_of_line} + 1")
    string(SUBSTRING "${lines}" ${end_of_line} -1 lines)
    string(FIND "${texts}" "\n${line}\n" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${DOC} shows a line that none of ${headers} "
                          "holds:\n${line}")
    endif()
    math(EXPR shown "${shown} + 1")
    string(FIND "${lines}" "\n" end_of_line)
  endwhile()
  next_marked_block(${DOC} "<!-- declared in: " "${MARKED_REST}")
endwhile()
if(shown EQUAL 0)
  message(FATAL_ERROR "${DOC} shows no declaration marked with its headers")
endif()
message(STATUS "${DOC}: ${shown} declarations as the headers write them")
