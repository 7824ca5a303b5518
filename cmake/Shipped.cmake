# SPDX-License-Identifier: BSD-3-Clause
# What the two source archives carry from the source tree, written here alone: the toolbox
# archive (release/) and the Octave package (package/) ship exactly these files, and each
# archive's build depends on exactly these. Both ship the user guide, with the benchmarks and
# the pictures it links to: the toolbox archive at its top, beside README.txt, the package
# under doc/, where an installed package keeps its documents, each at its path, so that every
# link of the guide resolves in both. Both ship the sources and headers of these folders, with these extensions, each
# at its path under src/, from which a host builds both functions with its own compiler, and
# the plain definition of the arithmetic that the routines' comments name (src/definition/),
# which no build compiles.
set(MEX_SHIPPED_GUIDE README.md BENCHMARKS.md docs/bench.png docs/brastel_chirp.png)
set(MEX_SHIPPED_FOLDERS src/mexapi src/simd src/normalization src/framing src/octave src/definition)
set(MEX_SHIPPED_EXTENSIONS h cpp inc)

# MEX_SHIPPED: the files, by their path in the source tree: the guide, then the sources
# folder by folder in the order above and in name order within a folder (the toolbox archive
# holds them in this order).
# A file added to or removed from these folders runs CMake again (CONFIGURE_DEPENDS).
# MEX_SHIPPED_LIST: the same list, one path a line, in BUILD/shipped.txt, which the archives'
# scripts read; it is rewritten only when the list changes.
set(MEX_SHIPPED ${MEX_SHIPPED_GUIDE})
foreach(folder IN LISTS MEX_SHIPPED_FOLDERS)
    set(patterns ${MEX_SHIPPED_EXTENSIONS})
    list(TRANSFORM patterns PREPEND ${PROJECT_SOURCE_DIR}/${folder}/*.)
    file(GLOB files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${patterns})
    list(SORT files)
    list(APPEND MEX_SHIPPED ${files})
endforeach()
set(MEX_SHIPPED_LIST ${CMAKE_BINARY_DIR}/shipped.txt)
list(JOIN MEX_SHIPPED "\n" shipped_lines)
file(CONFIGURE OUTPUT ${MEX_SHIPPED_LIST} CONTENT "${shipped_lines}\n" @ONLY)
# The same files by their full paths, for the archives' dependencies.
list(TRANSFORM MEX_SHIPPED PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE MEX_SHIPPED_FILES)
list(APPEND MEX_SHIPPED_FILES ${MEX_SHIPPED_LIST})

# The files at the top of the toolbox folder that the build writes into dist/ beside the
# deliverables, and both archives carry: the help files of the two functions, the
# companions (src/companions/NAME.m, M functions over the two, copied with a blank line after
# their licence line, src/companions/CMakeLists.txt), the contents page, the toolbox's own
# function, the self-check and its case table. The toolbox archive holds them at its top in
# this order, the package under inst/.
# MEX_COMPANIONS: the companions' names; MEX_COMPANION_SOURCES: their files in the source
# tree; MEX_SHIPPED_HELP: the files' names; MEX_SHIPPED_HELP_LIST: the same names, one a
# line, in BUILD/shipped_help.txt, which the archives' scripts and their tests read.
file(GLOB companion_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/companions
     ${PROJECT_SOURCE_DIR}/src/companions/*.m)
list(SORT companion_files)
list(TRANSFORM companion_files REPLACE "[.]m$" "" OUTPUT_VARIABLE MEX_COMPANIONS)
list(TRANSFORM companion_files PREPEND ${PROJECT_SOURCE_DIR}/src/companions/
     OUTPUT_VARIABLE MEX_COMPANION_SOURCES)
set(MEX_SHIPPED_HELP quenlatMEX.m brastelMEX.m ${companion_files} Contents.m quenlatbrastel.m
    quenlatbrastel_selftest.m quenlatbrastel_cases.txt)
set(MEX_SHIPPED_HELP_LIST ${CMAKE_BINARY_DIR}/shipped_help.txt)
list(JOIN MEX_SHIPPED_HELP "\n" help_lines)
file(CONFIGURE OUTPUT ${MEX_SHIPPED_HELP_LIST} CONTENT "${help_lines}\n" @ONLY)
# The same files in dist/, for the archives' dependencies.
list(TRANSFORM MEX_SHIPPED_HELP PREPEND ${MEX_DIST_DIR}/ OUTPUT_VARIABLE MEX_SHIPPED_HELP_FILES)
