# SPDX-License-Identifier: BSD-3-Clause
# 64-bit macOS on ARM (Apple silicon, arm64), cross-built with clang and ld64.lld
# (toolchains/macos.cmake); the minimum macOS is never below 11.0, the first on Apple silicon.
set(CMAKE_SYSTEM_PROCESSOR arm64)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
# With no SDK, clang looks for C headers in this machine's /usr/include, whose stdint.h takes
# its widths from the target's macros and knows no 64-bit ARM macOS (uintptr_t would come out
# 32 bits wide): the compiler's own stddef.h and stdint.h, the only C headers the sources
# include, are the target's. (add_mex compiles with these; the link takes no such flag.)
set(MEX_TARGET_COMPILE_FLAGS -nostdlibinc)
set(MEX_PLATFORM macos-arm64 CACHE STRING "" FORCE)
