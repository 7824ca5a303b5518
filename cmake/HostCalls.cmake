# SPDX-License-Identifier: BSD-3-Clause
# The host-call list, src/mexapi/host_calls.txt (what each line says is written there), read for
# the build. Every name here takes a list of platforms and keeps the list's order.
#
#   mex_host_libraries(OUT PLATFORM...)           the libraries those platforms link
#   mex_host_symbols(OUT LIBRARY PLATFORM...)     the symbols they import from LIBRARY
#   mex_host_versions(OUT)                        the symbol versions the list names
#   mex_host_versioned(OUT VERSION)               the symbols bound at VERSION, without it
#   mex_host_creation_header(FILE PLATFORM)       writes the declaration of PLATFORM's
#                                                 matrix-creation call (for src/mexapi/mexapi.h)
#   mex_host_write(FILE CONTENT)                  writes a file made from the list; FILE keeps
#                                                 its time stamp when it holds CONTENT already
#   mex_host_check_defined(TARGET LIBRARY SOURCE PLATFORM...)
#                                                 a step of the default build that fails, saying
#                                                 what to do, until TARGET (a host library of
#                                                 ours, LIBRARY of the list, from SOURCE)
#                                                 defines every call that the list has LIBRARY
#                                                 serve to one of PLATFORM...
include_guard(GLOBAL)

set(MEX_HOST_CALLS ${CMAKE_CURRENT_LIST_DIR}/../src/mexapi/host_calls.txt)
get_filename_component(MEX_HOST_CALLS ${MEX_HOST_CALLS} ABSOLUTE)
# Editing the list runs CMake again, which writes everything made from it anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MEX_HOST_CALLS})

# Each line of the list as the CMake list "LIBRARY;SYMBOL;PLATFORM..." in a variable of its
# own; mex_host_lines_list names those variables in the list's order.
macro(mex_host_lines)
    file(STRINGS ${MEX_HOST_CALLS} mex_host_raw REGEX "^[^#]")
    set(mex_host_lines_list)
    set(mex_host_n 0)
    foreach(raw IN LISTS mex_host_raw)
        string(STRIP "${raw}" raw)
        if(raw STREQUAL "")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" mex_host_line_${mex_host_n} "${raw}")
        list(APPEND mex_host_lines_list mex_host_line_${mex_host_n})
        math(EXPR mex_host_n "${mex_host_n} + 1")
    endforeach()
endmacro()

# True in OUT when a line (its platform fields in FIELDS) serves one of PLATFORMS.
function(mex_host_serves out fields)
    set(result OFF)
    foreach(platform IN LISTS ARGN)
        if("all" IN_LIST fields OR platform IN_LIST fields)
            set(result ON)
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(mex_host_libraries out)
    mex_host_lines()
    set(libraries)
    foreach(line IN LISTS mex_host_lines_list)
        set(fields ${${line}})
        list(POP_FRONT fields library symbol)
        mex_host_serves(serves "${fields}" ${ARGN})
        if(serves AND NOT library IN_LIST libraries)
            list(APPEND libraries ${library})
        endif()
    endforeach()
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()

function(mex_host_symbols out library)
    mex_host_lines()
    set(symbols)
    foreach(line IN LISTS mex_host_lines_list)
        set(fields ${${line}})
        list(POP_FRONT fields lib symbol)
        mex_host_serves(serves "${fields}" ${ARGN})
        if(serves AND lib STREQUAL library AND NOT symbol STREQUAL "-")
            list(APPEND symbols ${symbol})
        endif()
    endforeach()
    set(${out} ${symbols} PARENT_SCOPE)
endfunction()

function(mex_host_versions out)
    mex_host_lines()
    set(versions)
    foreach(line IN LISTS mex_host_lines_list)
        list(GET ${line} 1 symbol)
        if(symbol MATCHES "@(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST versions)
            list(APPEND versions ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${versions} PARENT_SCOPE)
endfunction()

function(mex_host_versioned out version)
    mex_host_lines()
    set(symbols)
    foreach(line IN LISTS mex_host_lines_list)
        list(GET ${line} 1 symbol)
        if(symbol MATCHES "^(.+)@${version}$")
            list(APPEND symbols ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${symbols} PARENT_SCOPE)
endfunction()

# The version script of a libmx for Linux, made from the list in BUILD/mexapi/NAME.map, its
# path in OUT. Our test host's libmx defines each versioned call at its version. With ANCHOR,
# the script is that of a stand-in that defines nothing: it only carries the versions,
# holding the one symbol ANCHOR, so that a deliverable's versioned references find them.
function(mex_host_version_script out name)
    cmake_parse_arguments(MAP "" "ANCHOR" "" ${ARGN})
    mex_host_versions(versions)
    set(content "/* Made by the build from src/mexapi/host_calls.txt. */\n")
    foreach(version IN LISTS versions)
        if(MAP_ANCHOR)
            string(APPEND content "${version} {\n    global:\n        ${MAP_ANCHOR};\n    local:\n        *;\n};\n")
            set(MAP_ANCHOR "")
        else()
            mex_host_versioned(symbols ${version})
            list(JOIN symbols ";\n        " names)
            string(APPEND content "${version} {\n    global:\n        ${names};\n};\n")
        endif()
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/mexapi/${name}.map)
    mex_host_write(${file} "${content}")
    set(${out} ${file} PARENT_SCOPE)
endfunction()

# Matrix creation is the one call whose name and size width differ between platforms. The
# header FILE declares PLATFORM's, the one mxCreateDoubleMatrix... line of the list that serves
# it, for our own declarations (src/mexapi/mexapi.h includes it): the call, named
# MEXAPI_CREATE, and its size type mexapi_size with the signed type of the same width,
# mexapi_signed_size. The interface the call belongs to gives the width: 7.0 (the suffix _700)
# takes int sizes, 7.3 (the suffix _730, or the symbol version v7.3) the pointer-wide size_t.
function(mex_host_creation_header file platform)
    mex_host_symbols(calls mx ${platform})
    list(FILTER calls INCLUDE REGEX "^mxCreateDoubleMatrix")
    list(LENGTH calls count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${MEX_HOST_CALLS}: ${platform} binds ${count} matrix-creation calls "
            "(${calls}), not one")
    endif()
    string(REGEX REPLACE "@.*$" "" name ${calls})
    if(calls MATCHES "_700$")
        set(interface 7.0)
        set(size int)
        set(signed int32_t)
    elseif(calls MATCHES "(_730|@v7\\.3)$")
        set(interface 7.3)
        set(size size_t)
        set(signed int64_t)
    else()
        message(FATAL_ERROR "${MEX_HOST_CALLS}: the interface of ${calls} (${platform}) is "
            "neither 7.0 (_700) nor 7.3 (_730, @v7.3)")
    endif()
    mex_host_write(${file}
"/* Made by the build from src/mexapi/host_calls.txt (cmake/HostCalls.cmake): the matrix-creation
   call of ${platform}, ${calls}, of the ${interface} interface. */
typedef ${size} mexapi_size;
typedef ${signed} mexapi_signed_size;
mxArray* ${name}(mexapi_size rows, mexapi_size cols, int complexity);
#define MEXAPI_CREATE ${name}
")
endfunction()

function(mex_host_write file content)
    file(WRITE ${file}.new "${content}")
    configure_file(${file}.new ${file} COPYONLY)
    file(REMOVE ${file}.new)
endfunction()

function(mex_host_check_defined target library source)
    set(symbols)
    mex_host_symbols(listed ${library} ${ARGN})
    foreach(symbol IN LISTS listed)
        string(REGEX REPLACE "@.*$" "" symbol ${symbol})
        list(APPEND symbols ${symbol})
    endforeach()
    list(REMOVE_DUPLICATES symbols)
    list(JOIN symbols "," symbols)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LLVM.cmake)
    mex_find_llvm_tool(LLVM_NM llvm-nm)
    # The exports of a Windows DLL are read from its import library, where 32-bit Windows
    # names a C function with a leading underscore.
    set(prefix)
    if(MEX_PE)
        set(dynamic OFF)
        set(file $<TARGET_LINKER_FILE:${target}>)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            set(prefix _)
        endif()
    else()
        set(dynamic ON)
        set(file $<TARGET_FILE:${target}>)
    endif()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.host_calls_defined)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DNM=${LLVM_NM} -DFILE=${file} -DDYNAMIC=${dynamic}
                -DPREFIX=${prefix} -DSYMBOLS=${symbols} -DSOURCE=${shown} -DLIST=src/mexapi/host_calls.txt
                -DWHAT=lib${library} -DSTAMP=${stamp}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HostCallsDefined.cmake
        DEPENDS ${target} ${MEX_HOST_CALLS} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HostCallsDefined.cmake
        COMMENT "host calls of src/mexapi/host_calls.txt defined in ${shown}"
        VERBATIM)
    add_custom_target(${target}_host_calls ALL DEPENDS ${stamp})
endfunction()
