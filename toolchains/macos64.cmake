# SPDX-License-Identifier: BSD-3-Clause
# 64-bit macOS (x86_64), cross-built with clang and ld64.lld. There is no macOS SDK here:
# the deliverables need no C or C++ library headers, and they link against link stubs of
# our own (mexapi/CMakeLists.txt). The minimum macOS version is set per deliverable (add_mex).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LLVM.cmake)
mex_use_clang()
# No release in the target here: each deliverable names its own oldest macOS (add_mex MACOS_MIN).
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos)
set(CMAKE_OSX_SYSROOT "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "")
# No SDK, so no test program can be linked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(MEX_PLATFORM macos64 CACHE STRING "" FORCE)
