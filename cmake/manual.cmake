# The manual pages, from docs/man/, compressed as man-db and Debian expect.
# tris(3) documents the whole module; each function's name gets a page that
# sources it, so that `man triFusion` finds it.
find_program(GZIP gzip REQUIRED)

set(TRIS_MAN_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/man)
set(TRIS_MAN_BUILD_DIR ${PROJECT_BINARY_DIR}/man)
set(TRIS_FUNCTION_PAGES
    triInsertion
    triFusion
    sousTriFusion
    fusion
    triFusionFlux
    sousTriFusionFlux
    fusionFlux
    copySousTable
    affichertab)

# Writes `source` compressed to `output`, reproducibly: -n leaves out the
# name and time stamp, so one page always compresses to the same bytes.
function(tris_compress_page source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(TRIS_MAN_PAGES)
foreach(page tri-demo.1 tris.3)
  tris_compress_page(${TRIS_MAN_SOURCE_DIR}/${page}
                     ${TRIS_MAN_BUILD_DIR}/${page}.gz)
  list(APPEND TRIS_MAN_PAGES ${TRIS_MAN_BUILD_DIR}/${page}.gz)
endforeach()
foreach(name IN LISTS TRIS_FUNCTION_PAGES)
  file(WRITE ${TRIS_MAN_BUILD_DIR}/${name}.3 ".so man3/tris.3\n")
  tris_compress_page(${TRIS_MAN_BUILD_DIR}/${name}.3
                     ${TRIS_MAN_BUILD_DIR}/${name}.3.gz)
  list(APPEND TRIS_MAN_PAGES ${TRIS_MAN_BUILD_DIR}/${name}.3.gz)
endforeach()
add_custom_target(tris_man_pages ALL DEPENDS ${TRIS_MAN_PAGES})

install(
  FILES ${TRIS_MAN_BUILD_DIR}/tri-demo.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT demo)
list(FILTER TRIS_MAN_PAGES INCLUDE REGEX "\\.3\\.gz$")
install(
  FILES ${TRIS_MAN_PAGES}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT development)
