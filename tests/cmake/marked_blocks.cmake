# The walk that the documentation checks share: a document marks a fenced
# block with a line "<!-- KIND: ARGUMENT -->" right before it.
#
# next_marked_block(DOC MARKER TEXT) finds the next MARKER in TEXT and sets,
# in the caller, MARKED_FOUND (whether there was one), MARKED_ARGUMENT (what
# the marker names), MARKED_BLOCK (the block's lines, each with its newline)
# and MARKED_REST (the text after the block, for the next call). A marker
# with no fenced block after it, or a block that is never closed, fails,
# naming DOC.
function(next_marked_block doc marker text)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    set(MARKED_FOUND FALSE PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${marker}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${text}" ${at} -1 rest)
  if(NOT rest MATCHES "^([^\n]+) -->\n```[a-z]*\n")
    message(FATAL_ERROR "${doc}: a marker not followed by a fenced block:\n"
                        "${marker}${rest}")
  endif()
  set(argument "${CMAKE_MATCH_1}")
  string(LENGTH "${CMAKE_MATCH_0}" skip)
  string(SUBSTRING "${rest}" ${skip} -1 rest)
  string(FIND "${rest}" "\n```\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${doc}: the block after ${marker}${argument} --> "
                        "is not closed")
  endif()
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" 0 ${end} block)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  set(MARKED_FOUND TRUE PARENT_SCOPE)
  set(MARKED_ARGUMENT "${argument}" PARENT_SCOPE)
  set(MARKED_BLOCK "${block}" PARENT_SCOPE)
  set(MARKED_REST "${rest}" PARENT_SCOPE)
endfunction()
