# The module library and the demonstration executable, from src/.
add_library(tris STATIC src/utils.cpp src/tris.cpp)
add_library(tris::tris ALIAS tris)
target_include_directories(
  tris PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tris>)
target_compile_features(tris PUBLIC cxx_std_17)
target_link_libraries(tris PRIVATE $<BUILD_INTERFACE:tris_warnings>)
# The sorts' inner loops are a handful of instructions; one that straddles a
# 64-byte boundary runs at half speed here, which the default 16-byte loop
# alignment leaves to chance. 32-byte alignment keeps each inside one line.
target_compile_options(tris PRIVATE -falign-loops=32)
set_target_properties(
  tris PROPERTIES PUBLIC_HEADER
                  "${PROJECT_SOURCE_DIR}/src/utils.h;${PROJECT_SOURCE_DIR}/src/tris.h")

add_executable(tri-demo src/main.cpp)
target_link_libraries(tri-demo PRIVATE tris tris_warnings)
# The demo uses nothing from the C++ runtime library; keeping it off the list
# of needed libraries spares every run the cost of loading it.
target_link_options(tri-demo PRIVATE LINKER:--as-needed)
set_target_properties(tri-demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                          ${PROJECT_BINARY_DIR})
