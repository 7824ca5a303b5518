# SPDX-License-Identifier: BSD-3-Clause
# Sanitizer builds of the 64-bit Linux code (toolchains/asan.cmake, toolchains/tsan.cmake).
# They make no deliverable: every source, our test host included, is compiled with the
# sanitizer, and add_mex makes of each function, through add_sanitized_mex below,
#
#   NAME_code   a static library of its sources (the routine and the entry point): the unit
#               tests take the routines from it
#   NAME        a loadable module like the deliverable, in BUILD/mex/NAME.so, linked against
#               the sanitized test host: the case runner and the thread test load it
#
# and records the sources in the global property MEX_SOURCES_NAME for the fuzz targets, which
# compile them again with coverage for the fuzzer.
#
#   MEX_SANITIZE   address (ASan and UBSan, every report fatal) | thread (TSan)

if(MEX_SANITIZE STREQUAL "address")
    set(MEX_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(MEX_SANITIZE STREQUAL "thread")
    set(MEX_SANITIZE_FLAGS -fsanitize=thread)
else()
    message(FATAL_ERROR "unknown MEX_SANITIZE ${MEX_SANITIZE}")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the sanitizer builds need clang")
endif()
add_compile_options(-O1 -g -fno-omit-frame-pointer ${MEX_SANITIZE_FLAGS})
add_link_options(${MEX_SANITIZE_FLAGS})
set(MEX_SANITIZE_MODULE_DIR ${CMAKE_BINARY_DIR}/mex)

# add_sanitized_mex(NAME SOURCES src... [MACOS_MIN version]): add_mex in a sanitizer build
# (MACOS_MIN is taken and ignored).
function(add_sanitized_mex name)
    cmake_parse_arguments(MEX "" "MACOS_MIN" "SOURCES" ${ARGN})
    list(TRANSFORM MEX_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_property(GLOBAL PROPERTY MEX_SOURCES_${name} ${MEX_SOURCES})

    add_library(${name}_code STATIC ${MEX_SOURCES})
    target_include_directories(${name}_code PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_code PUBLIC mex_own_api)
    target_compile_options(${name}_code PUBLIC ${MEX_NUMERIC_FLAGS})

    add_library(${name} MODULE ${MEX_SOURCES})
    target_compile_options(${name} PRIVATE ${MEX_NUMERIC_FLAGS} -fvisibility=hidden)
    target_link_libraries(${name} PRIVATE mex_own_api mx mex)
    set_target_properties(${name} PROPERTIES
        PREFIX "" SUFFIX .so LIBRARY_OUTPUT_DIRECTORY ${MEX_SANITIZE_MODULE_DIR})
    mex_manifest(modules ${name})
    mex_manifest_file(module.${name} $<TARGET_FILE:${name}>)
endfunction()
