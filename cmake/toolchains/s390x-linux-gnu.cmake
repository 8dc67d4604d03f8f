# s390x (64-bit, big-endian) with Debian's cross compiler, the programs run
# under qemu-user. Through binfmt_misc too, so that the programs the tests
# start as children run: qemu then finds the guest's libraries through
# /etc/qemu-binfmt/s390x (.ci/setup-cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TRIS_TARGET_TRIPLET s390x-linux-gnu)
set(TRIS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
