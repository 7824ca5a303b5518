# SPDX-License-Identifier: BSD-3-Clause
# The 64-bit ARM test build once more, its two functions built at -O3 with the compiler's own
# default for contracting multiplies and additions (no -ffp-contract=off): the sources alone
# must keep the order of operations (tests/CMakeLists.txt, "Builds without our flags").
include(${CMAKE_CURRENT_LIST_DIR}/linux-arm64.cmake)
set(MEX_UNCONTRACTED ON CACHE BOOL "" FORCE)
