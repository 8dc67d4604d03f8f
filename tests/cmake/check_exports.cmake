# Checks that the shared library has a SONAME and exports exactly the public
# functions, each at the version node of the release that added it.
# -D LIBRARY=path -D NM=nm -D READELF=readelf
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  # "address type name@@version"; the version node itself is type A.
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) ([^@ ]+@@[^ ]+)" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND exported ${CMAKE_MATCH_2})
  elseif(line MATCHES "^[0-9a-f]+ ([A-Za-z]) ([^@ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND exported "${CMAKE_MATCH_2} (no version)")
  endif()
endforeach()
list(SORT exported)
set(expected
    affichertab@@TRIS_1
    copySousTable@@TRIS_1
    fusion@@TRIS_1
    fusionFlux@@TRIS_1.1
    sousTriFusion@@TRIS_1
    sousTriFusionFlux@@TRIS_1.1
    triFusion@@TRIS_1
    triFusionFlux@@TRIS_1.1
    triInsertion@@TRIS_1)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "libtris exports\n  ${exported}\ninstead of\n  ${expected}")
endif()
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
# The tag, not the label that follows it, which readelf translates.
if(NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[libtris\\.so\\.[0-9]+\\]")
  message(FATAL_ERROR "libtris has no versioned SONAME:\n${dynamic}")
endif()
message(STATUS "exports: ${exported}")
