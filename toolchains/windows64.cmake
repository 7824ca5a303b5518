# SPDX-License-Identifier: BSD-3-Clause
# 64-bit Windows, cross-built with mingw-w64 (toolchains/mingw.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(MEX_PLATFORM windows64 CACHE STRING "" FORCE)
