# x86-64, this machine's own compilers and libraries, the programs run under
# qemu-user on a Haswell CPU: AVX2 and no AVX-512F, so that the policy's
# answer on a CPU without the vector merge's feature is tested on any CI
# host, and a vector instruction taken there raises SIGILL. CMake 3.25 runs
# tests and test discovery through CMAKE_CROSSCOMPILING_EMULATOR only when
# it cross-compiles, which naming the system here makes it do. qemu-user
# does not follow exec: the programs a test starts as children run natively,
# on the host's CPU, so only the tests that sort in their own process
# (tris_tests, kernel_choice_tests, scratch_memory_tests, merge_floor_tests,
# the corpus replays) see the Haswell CPU. qemu warns of the features of
# the model that it cannot give (x2apic, rtm and a few more); none is the
# merge's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64-static -cpu Haswell)
