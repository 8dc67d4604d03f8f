# ppc64el (64-bit POWER8, little-endian) with Debian's cross compiler, the
# programs run under qemu-user, and the tests' children through a binfmt_misc
# of the run's own (.ci/with-qemu-binfmt; .ci/cross-gates runs the preset so).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TRIS_TARGET_TRIPLET powerpc64le-linux-gnu)
set(TRIS_QEMU qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
