# What every Debian cross toolchain file shares, from TRIS_TARGET_TRIPLET
# and, for an architecture run under qemu-user, TRIS_QEMU: the triplet's
# compilers and binutils, and its tree (/usr/TRIPLET) as the one place to
# find the target's libraries and headers.
set(CMAKE_C_COMPILER ${TRIS_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TRIS_TARGET_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TRIS_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(TRIS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIS_QEMU} -L /usr/${TRIS_TARGET_TRIPLET})
endif()
