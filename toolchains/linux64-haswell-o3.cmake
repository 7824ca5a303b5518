# SPDX-License-Identifier: BSD-3-Clause
# The 64-bit Linux test build with its two functions built for an FMA-capable processor
# (-march=haswell) at -O3, with GCC's own default for contracting multiplies and additions
# (no -ffp-contract=off): the sources alone must keep the order of operations. Its modules
# stay in the build folder; they run only on a processor with AVX2 and FMA: this one if it
# has them, else qemu's model of one.
set(CMAKE_CXX_COMPILER g++)
set(MEX_UNCONTRACTED ON CACHE BOOL "" FORCE)
set(MEX_UNCONTRACTED_FLAGS -march=haswell CACHE STRING "" FORCE)
file(READ /proc/cpuinfo mex_cpuinfo)
if(NOT (mex_cpuinfo MATCHES "[ \t]avx2[ \n]" AND mex_cpuinfo MATCHES "[ \t]fma[ \n]"))
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64 -cpu Haswell)
endif()
