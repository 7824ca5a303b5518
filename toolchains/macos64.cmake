# SPDX-License-Identifier: BSD-3-Clause
# 64-bit macOS on Intel (x86_64), cross-built with clang and ld64.lld (toolchains/macos.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
set(MEX_PLATFORM macos64 CACHE STRING "" FORCE)
