# armhf (32-bit ARMv7, hard-float) with Debian's cross compiler, the programs
# run under qemu-user, and the tests' children through a binfmt_misc of the
# run's own (.ci/with-qemu-binfmt; .ci/cross-gates runs the preset so).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TRIS_TARGET_TRIPLET arm-linux-gnueabihf)
set(TRIS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
