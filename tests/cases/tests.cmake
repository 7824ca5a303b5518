# SPDX-License-Identifier: BSD-3-Clause
# The case table's runs, registered from tests/CMakeLists.txt (this folder's CMakeLists.txt
# builds the runner, in every tree whose programs run here).
# For each tree that made deliverables or test modules: the case table against each file in
# our own host (each run leaves its transcript for the comparison across trees; the runs in
# this build's runner also run under valgrind, where any read outside a buffer fails).
set(run_trees)
foreach(tree IN LISTS trees)
    tree_runner(${tree})
    if(NOT runs)
        continue()
    endif()
    list(APPEND run_trees ${tree})
    foreach(name IN LISTS ${tree}.deliverables)
        set(file ${${tree}.file.${name}})
        set(test host.${tree}.${name})
        set(transcript ${transcripts}/${tree}.${name}.txt)
        # (A Windows runner sits beside our libmx.dll and libmex.dll, where Windows looks
        # for the deliverable's imports.)
        add_test(NAME ${test}
            COMMAND ${run} ${runner} ${name} ${prefix}${file} ${prefix}${transcript})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT LD_LIBRARY_PATH=${host}
            FIXTURES_REQUIRED "${needs}")
        set_tests_properties(${test} PROPERTIES FIXTURES_SETUP transcripts.${name})
        if(VALGRIND AND runner STREQUAL own_runner AND NOT run)
            add_test(NAME ${test}.memcheck
                COMMAND ${VALGRIND} -q --error-exitcode=99 --leak-check=no
                        ${runner} ${name} ${file})
            set_tests_properties(${test}.memcheck PROPERTIES
                ENVIRONMENT LD_LIBRARY_PATH=${host} FIXTURES_REQUIRED "${needs}")
        endif()

        if(NOT kind.${tree} STREQUAL "deliverable")
            continue()
        endif()
        if("mexfilerequiredapiversion" IN_LIST ${tree}.exports)
            # The release that built it, R2023b, and the interface of the calls it binds.
            add_test(NAME host.${tree}.${name}.apiversion
                COMMAND ${run} ${probe} apiversion ${file} 2023B 07300000)
            set_tests_properties(host.${tree}.${name}.apiversion PROPERTIES
                ENVIRONMENT LD_LIBRARY_PATH=${host} FIXTURES_REQUIRED "${needs}")
        endif()
    endforeach()
    if(${tree}.format STREQUAL "macho" AND kind.${tree} STREQUAL "deliverable")
        # Our Mach-O loader refuses wrong files (patched copies of a real bundle, and a real
        # bundle of the other Mach-O platform), and what runs is the bundle's own code.
        list(GET ${tree}.deliverables 0 name)
        set(foreign)
        foreach(other IN LISTS MEX_PLATFORMS)
            if(NOT other STREQUAL tree AND MEX_FORMAT_${other} STREQUAL "macho")
                list(APPEND foreign ${dist}/${name}${MEX_SUFFIX_${other}})
                list(APPEND needs built.${other})
            endif()
        endforeach()
        add_test(NAME host.${tree}.loader
            COMMAND ${CMAKE_CURRENT_LIST_DIR}/macho_loader.sh
                    ${CMAKE_BINARY_DIR}/macho-loader/${tree} ${${tree}.file.${name}}
                    ${foreign} ${dist}/quenlatbrastel_cases.txt ${run} ${runner})
        set_tests_properties(host.${tree}.loader PROPERTIES
            ENVIRONMENT LD_LIBRARY_PATH=${host} FIXTURES_REQUIRED "${needs}")
    endif()
    if(${tree}.test_bundle.mexprintf)
        # mexPrintf with arguments, as the macOS convention passes them (tests/macho).
        add_test(NAME host.${tree}.mexprintf
            COMMAND ${run} ${probe} printed ${${tree}.test_bundle.mexprintf}
                    ${tests_dir}/macho/mexprintf_expected.txt)
        set_tests_properties(host.${tree}.mexprintf PROPERTIES
            ENVIRONMENT LD_LIBRARY_PATH=${host} FIXTURES_REQUIRED "${needs}")
    endif()
endforeach()

# This build's own files once more, on processor models this machine is not, under qemu:
#   nehalem            a processor without AVX (qemu-x86_64 -cpu Nehalem); the same table
#                      against quenlatMEX built with a CPU check that always says yes must
#                      die there of an illegal instruction (and pass where the processor has
#                      AVX: this one, or qemu's Haswell): the check keeps AVX out
#   sandybridge-noxsave  a processor that reports AVX under a system that has not enabled
#                      XSAVE (qemu-x86_64 -cpu SandyBridge,-xsave: OSXSAVE clear), where AVX
#                      code and xgetbv are illegal instructions: the check's half that asks
#                      the system
foreach(model nehalem sandybridge-noxsave)
    foreach(name ${functions})
        set(test host.${MEX_PLATFORM}-${model}.${name})
        add_test(NAME ${test}
            COMMAND ${cpu.${model}} ${own_runner} ${name} ${${MEX_PLATFORM}.file.${name}}
                    ${transcripts}/${MEX_PLATFORM}-${model}.${name}.txt)
        set_tests_properties(${test} PROPERTIES ENVIRONMENT LD_LIBRARY_PATH=${own_host}
            FIXTURES_REQUIRED built.${MEX_PLATFORM} FIXTURES_SETUP transcripts.${name})
    endforeach()
    list(APPEND run_trees ${MEX_PLATFORM}-${model})
endforeach()

# This build's own transcripts are the ones the others are compared with.
list(REMOVE_ITEM run_trees ${MEX_PLATFORM})
list(PREPEND run_trees ${MEX_PLATFORM})
# The trees whose transcripts the comparisons hold (their labels, mex_label_tests).
set(compared_trees)
foreach(tree IN LISTS run_trees)
    if(tree IN_LIST trees)
        list(APPEND compared_trees ${tree})
    endif()
endforeach()
foreach(name ${functions})
    add_test(NAME host.same_everywhere.${name}
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare_transcripts.sh ${MEX_PLATFORM}
                ${transcripts}/${MEX_PLATFORM}.${name}.txt ${transcripts} ${name} ${run_trees})
    set_tests_properties(host.same_everywhere.${name} PROPERTIES
        FIXTURES_REQUIRED transcripts.${name})
endforeach()
# ... and each must be the committed one (tests/cases/transcript.NAME.txt, which
# `make pin-transcripts` rewrites): a change of any bit on every platform at once fails too.
# So must the transcript that the table itself expects (host.table.NAME, written from the
# table alone): the exported table, which the Octave consumers and the self-check answer to
# (octave/table_results.m), then holds the committed bits, under the same two-NaN rule.
foreach(name ${functions})
    add_test(NAME host.table.${name}
        COMMAND casetable expected ${name} ${transcripts}/table.${name}.txt)
    set_tests_properties(host.table.${name} PROPERTIES FIXTURES_SETUP transcripts.${name}
        FIXTURES_REQUIRED built.${MEX_PLATFORM})
    add_test(NAME host.pinned.${name}
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare_transcripts.sh
                "the committed transcript (if the change is meant: make pin-transcripts, and say why in NEWS)"
                ${CMAKE_CURRENT_LIST_DIR}/transcript.${name}.txt ${transcripts} ${name}
                ${run_trees} table)
    set_tests_properties(host.pinned.${name} PROPERTIES FIXTURES_REQUIRED transcripts.${name})
endforeach()


# The runner's one case alone (--case NAME), through the command that runs it on any tree
# (scripts/runcases.sh), on one tree of each way a file runs here: natively, under wine, and
# a Mach-O bundle in the runner of another processor under qemu. The first, a middle and the
# last case of each table give their lines of the whole transcript, and an unknown name fails.
foreach(tree ${MEX_PLATFORM} windows64 macos-arm64)
    tree_runner(${tree})
    if(runs)
        add_test(NAME runner.one_case.${tree}
            COMMAND ${CMAKE_CURRENT_LIST_DIR}/one_case.sh ${CMAKE_BINARY_DIR}/one-case/${tree}
                    ${PROJECT_SOURCE_DIR}/scripts/runcases.sh ${tree} ${${tree}.deliverables})
        set_tests_properties(runner.one_case.${tree} PROPERTIES
            ENVIRONMENT MEX_BUILD_ROOT=${root} FIXTURES_REQUIRED "${needs}")
    endif()
endforeach()
