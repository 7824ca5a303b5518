# SPDX-License-Identifier: BSD-3-Clause
# A step of the build (mex_host_check_defined, cmake/HostCalls.cmake): does a host library of
# ours define every call that the host-call list has it serve? If so, writes STAMP; if not,
# names each missing call, the file that must define it, and fails (so the step runs again on
# the next build).
#   cmake -DNM=LLVM_NM -DFILE=LIBRARY_FILE -DDYNAMIC=ON|OFF [-DPREFIX=_] -DSYMBOLS=A,B,...
#         -DSOURCE=FILE -DWHAT=TEXT -DLIST=HOST_CALLS -DSTAMP=FILE -P HostCallsDefined.cmake
# FILE: the shared library (DYNAMIC ON: its dynamic symbols are read) or its import library
# (Windows); PREFIX: what the file puts before a C name (32-bit Windows: _); SOURCE: the
# source that defines the library's calls; WHAT: the library's name.
cmake_minimum_required(VERSION 3.20)
if(DYNAMIC)
    set(options -D --defined-only)
else()
    set(options -g --defined-only)
endif()
execute_process(COMMAND ${NM} ${options} --format=just-symbols ${FILE}
    OUTPUT_VARIABLE defined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${FILE}")
endif()
string(REGEX REPLACE "@[^\n]*" "" defined "${defined}")
string(REPLACE "\n" ";" defined "${defined}")
string(REPLACE "," ";" symbols "${SYMBOLS}")
set(missing)
foreach(symbol IN LISTS symbols)
    if(NOT "${PREFIX}${symbol}" IN_LIST defined)
        list(APPEND missing ${symbol})
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " names)
    message(FATAL_ERROR "${LIST} lists ${names}, which our ${WHAT} (${SOURCE}) does not "
        "define: implement it there. Both hosts of ours, the test host (tests/host/) and the "
        "benchmark host (bench/host/), define every call of the list that they serve.")
endif()
file(WRITE ${STAMP} "${SYMBOLS}\n")
