# SPDX-License-Identifier: BSD-3-Clause
# The unit tests' sources, for every build that makes them (the 64-bit Linux build, the
# 64-bit ARM test build, the ASan build): the tests with the plain routines they are
# compared with, and the routines under test, which the ASan build takes from its own
# libraries instead.
set(unit_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/normalize_channels_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_signal_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/differential_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cpu_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../src/definition/normalize_definition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../src/definition/frame_definition.cpp)
set(unit_test_routines
    ${PROJECT_SOURCE_DIR}/src/normalization/normalize_channels.cpp
    ${PROJECT_SOURCE_DIR}/src/framing/frame_signal.cpp)
set(unit_test_includes
    ${PROJECT_SOURCE_DIR}/src/normalization ${PROJECT_SOURCE_DIR}/src/framing
    ${PROJECT_SOURCE_DIR}/src/definition)
