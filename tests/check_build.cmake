# SPDX-License-Identifier: BSD-3-Clause
# The test build.NAME: is the build NAME, in DIR, there, built with its tests, with every
# file its manifest names? If not, says what is missing and the command that makes it, and
# fails.
#   cmake -DBUILD=NAME -DDIR=DIR -DFOUND=ON|OFF -DTESTED=ON|OFF -DSOURCE=SOURCE_ROOT
#         -DMAKE=TARGET -DFILES=FILE|FILE... -P check_build.cmake
# (TESTED: its manifest says it was built with its tests; MAKE: the target of the top-level
# Makefile that makes the build with its tests: testing-deliverables, test-builds or
# sanitized; NAME is its preset, CMakePresets.json.)
set(configure "cmake --preset ${BUILD} -DBUILD_TESTING=ON && cmake --build --preset ${BUILD}")
# The build's manifest as it is now (the build may have been made again since this one was
# configured): there at all, and made with its tests.
set(tested_now OFF)
if(EXISTS ${DIR}/manifest.cmake)
    include(${DIR}/manifest.cmake)
    if(manifest.testing)
        set(tested_now ON)
    endif()
endif()
# How to make it with its tests, then register them.
macro(how_to_make)
    message("Make it with `make ${MAKE}` in ${SOURCE}, or alone there with")
    message("    ${configure}")
    message("then configure this build again (`cmake .` here) to register its tests.")
endmacro()
if(NOT EXISTS ${DIR}/manifest.cmake)
    message("${BUILD}: no build in ${DIR} (it has no manifest.cmake), so its tests are not run.")
    how_to_make()
    message(FATAL_ERROR "${BUILD} build missing")
elseif(NOT tested_now)
    message("${BUILD}: the build in ${DIR} was made without its tests (BUILD_TESTING OFF),")
    message("so it lacks what they run on (its case runner, test host or test bundle), and none")
    message("of them are registered.")
    how_to_make()
    message(FATAL_ERROR "${BUILD} build without its tests")
elseif(NOT FOUND OR NOT TESTED)
    message("${BUILD}: the build in ${DIR} was made with its tests after this one was configured,")
    message("so they are not registered. Configure this build again (`cmake .` here; make test does).")
    message(FATAL_ERROR "${BUILD} build not registered")
endif()
string(REPLACE "|" ";" files "${FILES}")
set(missing)
foreach(file IN LISTS files)
    if(NOT EXISTS ${file})
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    message("${BUILD}: the build in ${DIR} is not complete, so its tests are not run. Missing:")
    foreach(file IN LISTS missing)
        message("    ${file}")
    endforeach()
    message("Make it with `make ${MAKE}` in ${SOURCE}, or alone with `cmake --build ${DIR}`.")
    message(FATAL_ERROR "${BUILD} build incomplete")
endif()
list(LENGTH files count)
message("${BUILD}: ${count} files in ${DIR} and dist/")
