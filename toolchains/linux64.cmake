# SPDX-License-Identifier: BSD-3-Clause
# 64-bit Linux (x86-64), built with this machine's g++: the build that also makes the help
# files, the Octave package and the release, and holds the tests. A configure without a
# toolchain file builds the same.
set(CMAKE_CXX_COMPILER g++)
set(MEX_PLATFORM linux64 CACHE STRING "" FORCE)
