# SPDX-License-Identifier: BSD-3-Clause
# The tests of the 64-bit Linux code built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), with the fuzz targets. Not a deliverable platform: see cmake/Sanitize.cmake.
set(CMAKE_CXX_COMPILER clang++)
set(MEX_SANITIZE address CACHE STRING "" FORCE)
