# SPDX-License-Identifier: BSD-3-Clause
# The concurrency test built with ThreadSanitizer (clang). Not a deliverable platform: see
# cmake/Sanitize.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LLVM.cmake)
mex_use_clang()
set(MEX_SANITIZE thread CACHE STRING "" FORCE)
