# SPDX-License-Identifier: BSD-3-Clause
# 64-bit macOS on ARM (Apple silicon, arm64), cross-built with clang and ld64.lld as the Intel
# bundles are (toolchains/macos64.cmake): no SDK, link stubs of our own, the minimum macOS set
# per deliverable (add_mex), never below 11.0, the first macOS on Apple silicon.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LLVM.cmake)
mex_use_clang()
set(CMAKE_CXX_COMPILER_TARGET arm64-apple-macos)
set(CMAKE_OSX_SYSROOT "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "")
set(CMAKE_OSX_ARCHITECTURES "")
# With no SDK, clang looks for C headers in this machine's /usr/include, whose stdint.h takes
# its widths from the target's macros and knows no 64-bit ARM macOS (uintptr_t would come out
# 32 bits wide): the compiler's own stddef.h and stdint.h, the only C headers the sources
# include, are the target's. (add_mex compiles with these; the link takes no such flag.)
set(MEX_TARGET_COMPILE_FLAGS -nostdlibinc)
# No SDK, so no test program can be linked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(MEX_PLATFORM macos-arm64 CACHE STRING "" FORCE)
