# SPDX-License-Identifier: BSD-3-Clause
# The concurrency test built with ThreadSanitizer (clang). Not a deliverable platform: see
# cmake/Sanitize.cmake.
set(CMAKE_CXX_COMPILER clang++)
set(MEX_SANITIZE thread CACHE STRING "" FORCE)
