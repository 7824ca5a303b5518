# SPDX-License-Identifier: BSD-3-Clause
# The build matrix is CMakePresets.json: one configure and one build preset per build tree,
# each naming its toolchain file, of one of three kinds, the hidden preset it inherits:
#
#   deliverable   a platform's deliverables, into dist/ (linux64 last: it makes the release)
#   test-build    a build that only tests run (another processor, other flags)
#   sanitizer     the tests built with a sanitizer
#
#   mex_presets(OUT KIND)   the trees of KIND, in the file's order
#
# As a script it prints them, one per line, for the Makefile:
#   cmake -DKIND=deliverable -P cmake/Presets.cmake
include_guard(GLOBAL)

function(mex_presets out kind)
    set(file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../CMakePresets.json)
    file(READ ${file} json)
    string(JSON count LENGTH "${json}" configurePresets)
    math(EXPR last "${count} - 1")
    set(trees)
    foreach(i RANGE ${last})
        string(JSON name GET "${json}" configurePresets ${i} name)
        string(JSON inherits ERROR_VARIABLE none GET "${json}" configurePresets ${i} inherits)
        if(inherits STREQUAL kind)
            list(APPEND trees ${name})
        endif()
    endforeach()
    set(${out} ${trees} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    mex_presets(trees ${KIND})
    list(JOIN trees " " trees)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${trees}")
endif()
