# SPDX-License-Identifier: BSD-3-Clause
# A short fuzz run of each entry point from its committed seeds in the ASan build (make fuzz
# runs the long campaign); registered from tests/CMakeLists.txt (this folder's CMakeLists.txt
# builds the fuzz targets in that tree).
# The short fuzz run is a count of inputs from a fixed seed, not a time, so it tries the same
# inputs on a busy machine as on an idle one. Nothing in it may depend on where memory lies:
# comparison tracing (-use_cmp) feeds compared values, heap addresses among them, back into
# the mutations, so it is off here. Reloading the corpus (-reload) is timed, so it is off too.
set(fuzz_gate -runs=500000 -seed=1 -use_cmp=0 -reload=0)
foreach(tree IN LISTS trees)
    if(NOT found.${tree} OR NOT kind.${tree} STREQUAL "sanitizer")
        continue()
    endif()
    foreach(name IN LISTS ${tree}.modules)
        if(${tree}.fuzz.${name})
            add_test(NAME fuzz.${name}
                COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${${tree}.fuzz.${name}}
                        ${CMAKE_CURRENT_LIST_DIR}/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz/${name}
                        ${fuzz_gate})
            set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED built.${tree})
        endif()
    endforeach()
endforeach()
