# The module library and the demonstration executable, from src/.
add_library(tris src/utils.cpp src/tris.cpp)
add_library(tris::tris ALIAS tris)

# Consumers include <tris/tris.h> and <tris/utils.h>, the installed layout.
# The build tree offers the same paths through a generated folder, so that a
# project taking tris in with add_subdirectory writes the same includes and
# never picks up another utils.h by accident.
set(TRIS_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(src/tris.h ${TRIS_INCLUDE_DIR}/tris/tris.h COPYONLY)
configure_file(src/utils.h ${TRIS_INCLUDE_DIR}/tris/utils.h COPYONLY)
include(GenerateExportHeader)
generate_export_header(tris EXPORT_FILE_NAME
                       ${TRIS_INCLUDE_DIR}/tris/tris_export.h)
set(TRIS_PUBLIC_HEADERS
    ${TRIS_INCLUDE_DIR}/tris/tris.h ${TRIS_INCLUDE_DIR}/tris/utils.h
    ${TRIS_INCLUDE_DIR}/tris/tris_export.h)

target_include_directories(
  tris PUBLIC $<BUILD_INTERFACE:${TRIS_INCLUDE_DIR}>
              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(tris PUBLIC cxx_std_17)
target_link_libraries(tris PRIVATE $<BUILD_INTERFACE:tris_warnings>)
# Static or shared as BUILD_SHARED_LIBS says. A shared libtris is versioned
# and shows only the functions its headers mark for export.
set_target_properties(
  tris
  PROPERTIES VERSION ${PROJECT_VERSION}
             SOVERSION ${PROJECT_VERSION_MAJOR}
             CXX_VISIBILITY_PRESET hidden
             VISIBILITY_INLINES_HIDDEN ON)
get_target_property(TRIS_LIBRARY_TYPE tris TYPE)
if(TRIS_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  set(TRIS_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tris.map)
  target_link_options(tris PRIVATE
                      LINKER:--version-script=${TRIS_VERSION_SCRIPT})
  set_property(TARGET tris APPEND PROPERTY LINK_DEPENDS ${TRIS_VERSION_SCRIPT})
endif()
# The sorts' inner loops are a handful of instructions; one that straddles a
# 64-byte boundary runs at half speed here, which the default 16-byte loop
# alignment leaves to chance. 32-byte alignment keeps each inside one line.
target_compile_options(tris PRIVATE -falign-loops=32)
# Each merge takes and releases its two scratch blocks through the C
# library's malloc and free, which callers may replace or watch. An optimiser
# that knows malloc would drop the blocks of small merges altogether; the
# blocks are part of what the merge does, so malloc and free stay calls.
target_compile_options(tris PRIVATE -fno-builtin-malloc -fno-builtin-free)

add_executable(tri-demo src/main.cpp)
target_link_libraries(tri-demo PRIVATE tris tris_warnings)
# The demo uses nothing from the C++ runtime library; keeping it off the list
# of needed libraries spares every run the cost of loading it.
target_link_options(tri-demo PRIVATE LINKER:--as-needed)
set_target_properties(tri-demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                          ${PROJECT_BINARY_DIR})
# A project that takes tris in for its library does not build the demo.
if(NOT PROJECT_IS_TOP_LEVEL AND NOT TRIS_INSTALL)
  set_target_properties(tri-demo PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
