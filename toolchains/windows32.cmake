# SPDX-License-Identifier: BSD-3-Clause
# 32-bit Windows, cross-built with mingw-w64 (toolchains/mingw.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(MEX_PLATFORM windows32 CACHE STRING "" FORCE)
