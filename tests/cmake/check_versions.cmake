# Checks that everything in the tree that names the release names the one
# the build carries, the newest in CHANGELOG.md: each manual page's header,
# and the newest entry of the Debian changelog, less its Debian revision.
# -D VERSION=x.y.z -D PAGES=list of manual pages -D DEBIAN_CHANGELOG=file

# Fails unless `line`, read from `source`, matches `pattern`, whose first
# group is the version it names, and that version is the build's.
function(require_build_version source line pattern)
  if(NOT line MATCHES "${pattern}")
    message(FATAL_ERROR "${source} names no version where it should: ${line}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${source} says tris ${CMAKE_MATCH_1}, the build ${VERSION}")
  endif()
endfunction()

foreach(page IN LISTS PAGES)
  file(STRINGS ${page} header REGEX "^\\.TH " LIMIT_COUNT 1)
  require_build_version(${page} "${header}" "\"tris ([0-9.]+)\"")
endforeach()
file(STRINGS ${DEBIAN_CHANGELOG} newest LIMIT_COUNT 1)
require_build_version(${DEBIAN_CHANGELOG} "${newest}" "^tris \\(([0-9.]+)-[0-9]+\\) ")
message(STATUS "every page and the Debian changelog say tris ${VERSION}")
