# Checks that the shared library has a SONAME and exports exactly the six
# public functions. -D LIBRARY=path -D NM=nm -D READELF=readelf
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  # "address type name@@version"; the version node itself is type A.
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) ([^@ ]+)" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND exported ${CMAKE_MATCH_2})
  endif()
endforeach()
list(SORT exported)
set(expected affichertab copySousTable fusion sousTriFusion triFusion
             triInsertion)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "libtris exports\n  ${exported}\ninstead of\n  ${expected}")
endif()
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT dynamic MATCHES "Library soname: \\[libtris\\.so\\.[0-9]+\\]")
  message(FATAL_ERROR "libtris has no versioned SONAME:\n${dynamic}")
endif()
message(STATUS "exports: ${exported}")
