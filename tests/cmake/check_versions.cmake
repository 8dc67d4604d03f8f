# Checks that everything in the tree that names the release names the one
# the build carries, the newest in CHANGELOG.md: each manual page's header,
# and the newest entry of the Debian changelog, less its Debian revision.
# -D VERSION=x.y.z -D PAGES=list of manual pages -D DEBIAN_CHANGELOG=file
foreach(page IN LISTS PAGES)
  file(STRINGS ${page} header REGEX "^\\.TH " LIMIT_COUNT 1)
  if(NOT header MATCHES "\"tris ([0-9.]+)\"")
    message(FATAL_ERROR "${page} names no version in its header: ${header}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${page} says tris ${CMAKE_MATCH_1}, the build ${VERSION}")
  endif()
endforeach()
file(STRINGS ${DEBIAN_CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tris \\(([0-9.]+)-[0-9]+\\) ")
  message(FATAL_ERROR "${DEBIAN_CHANGELOG} starts with no tris (X.Y.Z-N) entry: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${DEBIAN_CHANGELOG} says tris ${CMAKE_MATCH_1}, the build ${VERSION}")
endif()
message(STATUS "every page and the Debian changelog say tris ${VERSION}")
