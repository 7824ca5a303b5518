# SPDX-License-Identifier: BSD-3-Clause
# Registered from tests/CMakeLists.txt (this folder's CMakeLists.txt builds the sanitizer
# trees' programs).
# The sanitizer builds beside this one (asan, tsan; see cmake/Sanitize.cmake): the unit tests
# and the case table with ASan and UBSan, a short fuzz run of each entry point from its
# committed seeds (make fuzz runs the long campaign), and both functions on 8 threads at once
# under TSan. Every sanitizer report is fatal.

foreach(tree IN LISTS trees)
    if(NOT found.${tree} OR NOT kind.${tree} STREQUAL "sanitizer")
        continue()
    endif()
    if(${tree}.unit_tests)
        add_test(NAME ${tree}.unit COMMAND ${${tree}.unit_tests})
        set_tests_properties(${tree}.unit PROPERTIES FIXTURES_REQUIRED built.${tree})
    endif()
    if(${tree}.runner)
        foreach(name IN LISTS ${tree}.modules)
            add_test(NAME ${tree}.cases.${name}
                COMMAND ${${tree}.runner} ${name} ${${tree}.module.${name}})
            set_tests_properties(${tree}.cases.${name} PROPERTIES
                ENVIRONMENT LD_LIBRARY_PATH=${${tree}.host} FIXTURES_REQUIRED built.${tree})
        endforeach()
    endif()
    if(${tree}.concurrent_calls)
        set(modules)
        foreach(name IN LISTS ${tree}.modules)
            list(APPEND modules ${${tree}.module.${name}})
        endforeach()
        add_test(NAME ${tree}.concurrent COMMAND ${${tree}.concurrent_calls} ${modules})
        set_tests_properties(${tree}.concurrent PROPERTIES
            ENVIRONMENT "LD_LIBRARY_PATH=${${tree}.host};TSAN_OPTIONS=halt_on_error=1" TIMEOUT 300
            FIXTURES_REQUIRED built.${tree})
    endif()
endforeach()

