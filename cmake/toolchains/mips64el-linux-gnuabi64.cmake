# mips64el (64-bit, little-endian, n64 ABI) with Debian's cross compiler, the
# programs run under qemu-user, and the tests' children through a binfmt_misc
# of the run's own (.ci/with-qemu-binfmt; .ci/cross-gates runs the preset so).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(TRIS_TARGET_TRIPLET mips64el-linux-gnuabi64)
set(TRIS_QEMU qemu-mips64el-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
