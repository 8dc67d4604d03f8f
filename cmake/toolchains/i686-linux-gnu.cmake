# i386 (32-bit size_t, little-endian) with Debian's cross compiler. The
# programs run natively on an x86-64 kernel, with the i386 C and C++
# libraries installed (libc6:i386, libstdc++6:i386; .ci/setup-cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIS_TARGET_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
