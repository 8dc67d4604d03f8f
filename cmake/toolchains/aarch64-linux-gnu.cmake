# arm64 (64-bit, little-endian) with Debian's cross compiler, the programs run
# under qemu-user, and the tests' children through a binfmt_misc of the run's
# own (.ci/with-qemu-binfmt; .ci/cross-gates runs the preset so).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TRIS_TARGET_TRIPLET aarch64-linux-gnu)
set(TRIS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
