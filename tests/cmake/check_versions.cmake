# Checks that everything in the tree that names the release names the one
# the build carries, the newest in CHANGELOG.md: each manual page's header.
# -D VERSION=x.y.z -D PAGES=list of manual pages
foreach(page IN LISTS PAGES)
  file(STRINGS ${page} header REGEX "^\\.TH " LIMIT_COUNT 1)
  if(NOT header MATCHES "\"tris ([0-9.]+)\"")
    message(FATAL_ERROR "${page} names no version in its header: ${header}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${page} says tris ${CMAKE_MATCH_1}, the build ${VERSION}")
  endif()
endforeach()
message(STATUS "every page says tris ${VERSION}")
