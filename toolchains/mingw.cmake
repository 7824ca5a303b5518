# SPDX-License-Identifier: BSD-3-Clause
# Windows, cross-built with mingw-w64: what the two Windows toolchain files (windows64.cmake,
# windows32.cmake) share, for the processor each sets first in CMAKE_SYSTEM_PROCESSOR
# (x86_64 or i686), whose mingw-w64 tools these are.
set(CMAKE_SYSTEM_NAME Windows)
set(mex_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_CXX_COMPILER ${mex_mingw}-g++)
set(CMAKE_RC_COMPILER ${mex_mingw}-windres)
set(MEX_DLLTOOL ${mex_mingw}-dlltool CACHE STRING "" FORCE)
set(CMAKE_FIND_ROOT_PATH /usr/${mex_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
