# SPDX-License-Identifier: BSD-3-Clause
# The tests of the 64-bit Linux code built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), with the fuzz targets. Not a deliverable platform: see cmake/Sanitize.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LLVM.cmake)
mex_use_clang()
set(MEX_SANITIZE address CACHE STRING "" FORCE)
