# SPDX-License-Identifier: BSD-3-Clause
# macOS, cross-built with clang and ld64.lld: what the two macOS toolchain files
# (macos64.cmake, macos-arm64.cmake) share, for the processor each sets first in
# CMAKE_SYSTEM_PROCESSOR as Mach-O names it (x86_64 or arm64). There is no macOS SDK here:
# the deliverables need no C or C++ library headers, and they link against link stubs of
# our own (src/mexapi/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Darwin)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LLVM.cmake)
mex_use_clang()
# No release in the target here: each deliverable names its own oldest macOS (add_mex
# MACOS_MIN).
set(CMAKE_CXX_COMPILER_TARGET ${CMAKE_SYSTEM_PROCESSOR}-apple-macos)
set(CMAKE_OSX_SYSROOT "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "")
set(CMAKE_OSX_ARCHITECTURES "")
# No SDK, so no test program can be linked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
