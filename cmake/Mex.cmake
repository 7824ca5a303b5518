# SPDX-License-Identifier: BSD-3-Clause
# Which deliverable this build makes, and how: one CMake run builds one platform, chosen by
# its preset's toolchain file (CMakePresets.json, toolchains/), or the 64-bit Linux one
# without a toolchain file.
#
#   MEX_PLATFORM   the platform of this build, one of MEX_PLATFORMS, or of the test-only
#                  MEX_TEST_PLATFORMS (MEX_TEST_BUILD is then ON)
#   MEX_SUFFIX     the host's file extension for that platform
#   MEX_DIST_DIR   where the deliverables go (one flat folder for every platform)
#   MEX_ELF, MEX_PE, MEX_MACHO   ON for the platform's binary format
#
# Which host call each platform binds, matrix creation among them, is in the host-call list
# (src/mexapi/host_calls.txt, cmake/HostCalls.cmake); the oldest macOS each bundle loads on is
# beside its sources (add_mex MACOS_MIN).

# A platform's line, entered in the list LIST (MEX_PLATFORMS or MEX_TEST_PLATFORMS). Its label
# reads "N-bit SYSTEM" or "N-bit SYSTEM on VARIANT", and gives MEX_BITS_NAME, MEX_SYSTEM_NAME
# and MEX_VARIANT_NAME (empty without one).
macro(mex_add_platform list name format processor suffix label)
    list(APPEND ${list} ${name})
    set(MEX_FORMAT_${name} ${format})
    set(MEX_PROCESSOR_${name} ${processor})
    set(MEX_SUFFIX_${name} ${suffix})
    if(NOT "${label}" MATCHES "^([0-9]+)-bit ([^ ]+)( on (.+))?$")
        message(FATAL_ERROR "cmake/Mex.cmake: the label of ${name}, \"${label}\", reads neither "
            "\"N-bit SYSTEM\" nor \"N-bit SYSTEM on VARIANT\"")
    endif()
    set(MEX_BITS_${name} ${CMAKE_MATCH_1})
    set(MEX_SYSTEM_${name} ${CMAKE_MATCH_2})
    set(MEX_VARIANT_${name} "${CMAKE_MATCH_4}")
endmacro()

# The deliverable platforms, one line each: name, binary format, processor, file extension and
# label. Their order is the order of each function's files in the toolbox archive (release/),
# so a part of that archive's bytes. Every text that names the platforms is made from these
# lines or held to them (cmake/PlatformTexts.cmake): the usage texts' line that names them
# (src/mexapi/platforms.h), the contents page's extensions (src/help/mkhelp.cpp), and the
# platform lists of README.md and release/README.txt (tests/release/platform_lists.py).
set(MEX_PLATFORMS)
macro(mex_platform)
    mex_add_platform(MEX_PLATFORMS ${ARGV})
endmacro()
mex_platform(windows64  pe     x86_64  .mexw64    "64-bit Windows")
mex_platform(windows32  pe     x86     .mexw32    "32-bit Windows")
mex_platform(linux64    elf    x86_64  .mexa64    "64-bit Linux")
mex_platform(linux32    elf    x86     .mexglx    "32-bit Linux")
mex_platform(macos64    macho  x86_64  .mexmaci64 "64-bit macOS on Intel")
mex_platform(macos-arm64 macho aarch64 .mexmaca64 "64-bit macOS on Apple silicon")
# The test-only platforms, run here under qemu (they make no deliverable), in lines of the same
# form: 64-bit ARM Linux.
set(MEX_TEST_PLATFORMS)
macro(mex_test_platform)
    mex_add_platform(MEX_TEST_PLATFORMS ${ARGV})
endmacro()
mex_test_platform(linux-arm64 elf  aarch64 .so     "64-bit Linux on ARM")
# The first macOS that runs on Apple silicon: no arm64 bundle can ask for an older one (the
# contents page names it too).
set(MEX_MACOS_FIRST_aarch64 11.0)
# The tree whose case runner runs each macOS platform's bundles here, with our Mach-O loader
# (tests/host/macho_loader.cpp): a 64-bit Linux build of the same processor, by its preset
# (CMakePresets.json). Its manifest says which processor its loader maps (macho_loader).
set(MEX_MACHO_RUN_TREE_macos64 linux64)
set(MEX_MACHO_RUN_TREE_macos-arm64 linux-arm64)

# A script (cmake -P) that includes this file reads the tables above and nothing more.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HostCalls.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Manifest.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PlatformTexts.cmake)
# The committed texts made from the table say what it says, in every build.
mex_check_platform_texts()

# What a deliverable exports: mexFunction, and on Apple silicon also the function that tells
# MATLAB which release built the file and which interface it binds (src/mexapi/apiversion.cpp),
# which MATLAB's own mex puts into every file there.
set(MEX_EXPORTS mexFunction)
set(MEX_EXPORTS_macos-arm64 mexFunction mexfilerequiredapiversion)
# The processor as Mach-O names it, in the target triple and the link stubs.
set(MEX_MACHO_ARCH_x86_64 x86_64)
set(MEX_MACHO_ARCH_aarch64 arm64)

if(NOT MEX_PLATFORM)
    set(MEX_PLATFORM linux64)
endif()
if(NOT MEX_PLATFORM IN_LIST MEX_PLATFORMS AND NOT MEX_PLATFORM IN_LIST MEX_TEST_PLATFORMS)
    message(FATAL_ERROR "unknown MEX_PLATFORM ${MEX_PLATFORM}")
endif()
set(MEX_SUFFIX ${MEX_SUFFIX_${MEX_PLATFORM}})
if(DEFINED MEX_EXPORTS_${MEX_PLATFORM})
    set(MEX_EXPORTS ${MEX_EXPORTS_${MEX_PLATFORM}})
endif()
set(MEX_ELF OFF)
set(MEX_PE OFF)
set(MEX_MACHO OFF)
string(TOUPPER ${MEX_FORMAT_${MEX_PLATFORM}} mex_format)
set(MEX_${mex_format} ON)

# Our own declarations of the host calls (src/mexapi/mexapi.h with MEXAPI_OWN_DECLARATIONS),
# for every target that builds an entry point against our link stubs or our test host: they
# link mex_own_api. The build writes this platform's matrix-creation call from the host-call
# list into MEX_OWN_API_DIR/mexapi_creation.h, which mexapi.h then includes.
set(MEX_OWN_API_DIR ${CMAKE_BINARY_DIR}/mexapi/own)
mex_host_creation_header(${MEX_OWN_API_DIR}/mexapi_creation.h ${MEX_PLATFORM})
add_library(mex_own_api INTERFACE)
target_include_directories(mex_own_api INTERFACE ${PROJECT_SOURCE_DIR}/src/mexapi ${MEX_OWN_API_DIR})
target_compile_definitions(mex_own_api INTERFACE MEXAPI_OWN_DECLARATIONS)

# The platform's facts in the build's manifest, the matrix-creation call among them (the one
# call whose name differs between platforms).
function(mex_manifest_platform)
    mex_manifest(platform ${MEX_PLATFORM})
    mex_manifest(format ${MEX_FORMAT_${MEX_PLATFORM}})
    mex_manifest(processor ${MEX_PROCESSOR_${MEX_PLATFORM}})
    mex_host_symbols(calls mx ${MEX_PLATFORM})
    list(FILTER calls INCLUDE REGEX "^mxCreateDoubleMatrix")
    mex_manifest(creation ${calls})
    mex_manifest(exports ${MEX_EXPORTS})
    # How the tests run this build's programs here, and how those programs name a file here
    # (path_prefix, before an absolute path): wine for Windows, in a prefix of its own beside
    # the build folders that the test wine.prefix makes, where the drive Z: is this machine's
    # root; otherwise the toolchain's emulator (qemu with its processor model or sysroot), or
    # nothing for a program this machine runs itself. A macOS build makes no program: its
    # bundles run in the runner of the tree named in run_tree.
    if(MEX_PE)
        find_program(MEX_WINE wine)
        if(NOT MEX_WINE)
            set(MEX_WINE wine)
        endif()
        mex_manifest(run ${CMAKE_COMMAND} -E env WINEPREFIX=${MEX_BUILD_ROOT_DIR}/wine
            WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${MEX_WINE})
        mex_manifest(path_prefix Z:)
    else()
        mex_manifest(run ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
    if(MEX_MACHO)
        if(NOT MEX_MACHO_RUN_TREE_${MEX_PLATFORM})
            message(FATAL_ERROR "cmake/Mex.cmake: no tree runs the bundles of ${MEX_PLATFORM} "
                "(MEX_MACHO_RUN_TREE_${MEX_PLATFORM})")
        endif()
        mex_manifest(run_tree ${MEX_MACHO_RUN_TREE_${MEX_PLATFORM}})
    endif()
    if(MEX_UNCONTRACTED)
        mex_manifest(uncontracted ON)
    endif()
endfunction()

# MEX_UNCONTRACTED: the two functions built as a user's compiler might build them, at -O3 and
# with the compiler's own default for contraction (plus MEX_UNCONTRACTED_FLAGS), to show that
# the sources alone keep the order of operations (toolchains/*-o3.cmake). A test build.
option(MEX_UNCONTRACTED "Build the functions at -O3 without -ffp-contract=off (a test build)" OFF)
set(MEX_TEST_BUILD OFF)
if(MEX_UNCONTRACTED OR MEX_PLATFORM IN_LIST MEX_TEST_PLATFORMS)
    set(MEX_TEST_BUILD ON)
endif()

# The folder that holds each build's folder (BUILD/PLATFORM, CMakePresets.json): the 64-bit
# Linux build takes the other platforms' files for the release, and the tests every other
# build's, from the manifests it finds there.
set(MEX_BUILD_ROOT ${CMAKE_BINARY_DIR}/.. CACHE PATH "Folder holding each build's folder")
get_filename_component(MEX_BUILD_ROOT_DIR ${MEX_BUILD_ROOT} ABSOLUTE)

# A test build makes no deliverable: its modules stay in its own build folder.
if(MEX_TEST_BUILD)
    set(MEX_DIST_DIR ${CMAKE_BINARY_DIR}/mex)
else()
    set(MEX_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Folder that receives the deliverables")
endif()

# CMake links every Windows target against a list of system DLLs by default; a deliverable
# imports from libmx.dll and libmex.dll alone, so nothing else may be on its link line.
# (The g++ driver still adds the system libraries to the test host and runner.)
if(MEX_PE)
    set(CMAKE_CXX_STANDARD_LIBRARIES "")
endif()

if(MEX_MACHO)
    include(${CMAKE_CURRENT_LIST_DIR}/LLVM.cmake)
    mex_find_llvm_tool(MEX_LD64 ld64.lld)
endif()

# Arithmetic exactly as written: no contraction into fused multiply-adds, no fast-math,
# and SSE2 on 32-bit x86 so those builds round like the 64-bit ones. -fno-math-errno only
# lets sqrt be the bare instruction (no errno call path); it changes no result. (The Octave
# package's build rule is written with the same flags: package/CMakeLists.txt.)
set(MEX_NUMERIC_FLAGS_ANY -ffp-contract=off -fno-math-errno)
set(MEX_NUMERIC_FLAGS_X86 -msse2 -mfpmath=sse -mstackrealign)
set(MEX_NUMERIC_FLAGS ${MEX_NUMERIC_FLAGS_ANY})
if(MEX_PROCESSOR_${MEX_PLATFORM} STREQUAL "x86")
    list(APPEND MEX_NUMERIC_FLAGS ${MEX_NUMERIC_FLAGS_X86})
endif()

# The deliverables run inside a host that owns the C and C++ runtimes: no exceptions or
# RTTI of our own, nothing hidden exported, no calls into a library the host may not have
# (the copy loops would otherwise become memcpy calls). Unwind tables stay: a host that
# ends a call from mexErrMsgTxt by throwing unwinds through our frames.
set(MEX_COMPILE_FLAGS
    -O2 ${MEX_NUMERIC_FLAGS}
    -fno-exceptions -fno-rtti -fasynchronous-unwind-tables -funwind-tables
    -fvisibility=hidden -fno-stack-protector
    -Wall -Wextra -Wno-format-security)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND MEX_COMPILE_FLAGS -fno-builtin -nostdinc++)
else()
    list(APPEND MEX_COMPILE_FLAGS -fno-tree-loop-distribute-patterns)
endif()
if(MEX_UNCONTRACTED)
    list(REMOVE_ITEM MEX_COMPILE_FLAGS -O2 -ffp-contract=off)
    list(PREPEND MEX_COMPILE_FLAGS -O3 ${MEX_UNCONTRACTED_FLAGS})
endif()

# add_mex(NAME SOURCES src... [MACOS_MIN version] [OUTPUT_DIRECTORY dir])
# One deliverable of the current platform, written to MEX_DIST_DIR as NAME + MEX_SUFFIX and
# entered in the build's manifest. MACOS_MIN is the oldest macOS its bundle loads on (on Apple
# silicon no older than the first macOS there, MEX_MACOS_FIRST_aarch64). With
# OUTPUT_DIRECTORY it is no deliverable, only built the same way: written to dir, left out of
# the manifest and of the default build (the benchmark's plain variants).
# A sanitizer build makes the sanitized variant instead (add_sanitized_mex, cmake/Sanitize.cmake).
function(add_mex name)
    if(MEX_SANITIZE)
        add_sanitized_mex(${name} ${ARGN})
        return()
    endif()
    cmake_parse_arguments(MEX "" "MACOS_MIN;OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
    add_library(${name} MODULE ${MEX_SOURCES})
    target_link_libraries(${name} PRIVATE mex_own_api)
    target_compile_options(${name} PRIVATE ${MEX_COMPILE_FLAGS})
    set_target_properties(${name} PROPERTIES
        PREFIX "" SUFFIX ${MEX_SUFFIX}
        LIBRARY_OUTPUT_DIRECTORY ${MEX_DIST_DIR}
        RUNTIME_OUTPUT_DIRECTORY ${MEX_DIST_DIR}
        SKIP_BUILD_RPATH ON)
    if(MEX_OUTPUT_DIRECTORY)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON
            LIBRARY_OUTPUT_DIRECTORY ${MEX_OUTPUT_DIRECTORY})
    else()
        # The function's folder, which also holds its usage text, help notes and M version
        # (help/CMakeLists.txt).
        set_property(GLOBAL PROPERTY MEX_SOURCE_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
        mex_manifest(deliverables ${name})
        mex_manifest_file(file.${name} $<TARGET_FILE:${name}>)
    endif()

    if(MEX_ELF)
        # No C runtime start files and no libc: the deliverable needs libmx, libmex and
        # libmat and nothing else, and loading it runs no code of ours.
        target_link_options(${name} PRIVATE
            -nostdlib
            -Wl,--version-script=${PROJECT_SOURCE_DIR}/src/mexapi/mex.map
            -Wl,--no-undefined
            -Wl,-z,noexecstack -Wl,-z,relro -Wl,-z,now
            -Wl,--no-as-needed)
        # The host's libraries by name, in the host's order, through the link stubs made
        # from the host-call list (mexapi/CMakeLists.txt).
        target_link_libraries(${name} PRIVATE mex_host_stubs)
        # The version script makes a base version definition, which GNU ld names after the
        # output file's name and lld after the output path as given (absolute for dist/), so
        # that lld's file would depend on where it was built. Both name it after the soname if
        # there is one: lld's files get one, the file's name. GNU ld's files stay as they
        # always were, without (the shape check holds both to the file's name).
        if(CMAKE_MODULE_LINKER_FLAGS MATCHES "-fuse-ld=lld")
            target_link_options(${name} PRIVATE -Wl,-soname,${name}${MEX_SUFFIX})
        endif()
    elseif(MEX_PE)
        # As on Linux: no start files, no C runtime, no libgcc, and no entry point (-e 0
        # leaves AddressOfEntryPoint at 0, so the loader runs nothing of ours on load or
        # unload). The DLL imports from libmx.dll and libmex.dll alone, through import
        # libraries made from our own .def files (mexapi/CMakeLists.txt). A call the
        # compiler adds on its own (memcpy, ___chkstk_ms for a frame over 4 KiB, __divdi3
        # for 64-bit division on 32-bit) has nothing to bind to and fails the link.
        # The same sources give the same file, wherever they are built: no time stamp in
        # the header, an image base that is not made from the output path (the loader
        # relocates the DLL anyway), and no symbol table (whose names hold build paths; the
        # host needs only the export directory, the imports and the unwind data, all kept).
        target_link_options(${name} PRIVATE
            -nostdlib -nostartfiles -Wl,-e,0 -Wl,--no-undefined -Wl,--no-insert-timestamp
            -Wl,--disable-auto-image-base -Wl,--strip-all)
        target_link_libraries(${name} PRIVATE mex_host_stubs)
    elseif(MEX_MACHO)
        # A loadable bundle for the given macOS release (on Apple silicon at least the first
        # that runs there), linked against our own link stubs: the host's libmx, libmex and
        # libmat by @rpath, and libSystem.
        if(NOT MEX_MACOS_MIN)
            message(FATAL_ERROR "add_mex(${name}): MACOS_MIN is required for macOS")
        endif()
        set(processor ${MEX_PROCESSOR_${MEX_PLATFORM}})
        set(minimum ${MEX_MACOS_MIN})
        if(DEFINED MEX_MACOS_FIRST_${processor} AND minimum VERSION_LESS MEX_MACOS_FIRST_${processor})
            set(minimum ${MEX_MACOS_FIRST_${processor}})
        endif()
        if(NOT MEX_OUTPUT_DIRECTORY)
            mex_manifest(macos_min.${name} ${minimum})
        endif()
        set(target --target=${MEX_MACHO_ARCH_${processor}}-apple-macos${minimum})
        # (MEX_TARGET_COMPILE_FLAGS: the toolchain file's, toolchains/macos-arm64.cmake.)
        target_compile_options(${name} PRIVATE ${target} ${MEX_TARGET_COMPILE_FLAGS})
        # clang cannot ask ld64.lld which ld64 it stands in for, and without -mlinker-version
        # it assumes an old one and passes the minimum macOS as -macosx_version_min, which
        # ld64.lld refuses. From version 520 on, clang passes -platform_version instead, the
        # form ld64.lld takes; 705 is such a version, and every value from 520 on gives this
        # link the same command line. ld64.lld writes the classic dyld information (rebase
        # and bind opcodes), no chained fixups (the shape check holds it to that), and on
        # arm64 signs the bundle ad hoc itself, as Apple silicon runs no unsigned code.
        set(exports ${MEX_EXPORTS})
        list(TRANSFORM exports PREPEND -Wl,-exported_symbol,_)
        target_link_options(${name} PRIVATE ${target} --ld-path=${MEX_LD64} -mlinker-version=705
            -nostdlib ${exports})
        if("mexfilerequiredapiversion" IN_LIST MEX_EXPORTS)
            target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/mexapi/apiversion.cpp)
        endif()
        target_link_libraries(${name} PRIVATE mex_host_stubs)
    endif()
endfunction()

# add_octave_mex(NAME)
# The Octave builds of a function, made by Octave's own mkoctfile and written to
# MEX_DIST_DIR: NAME.mex against Octave's mex.h, and NAME.oct, Octave's own kind of
# function, with the host layer of src/octave/ (its DEFUN_DLD, src/octave/NAME_oct.cpp).
# Their one build rule is the package's, package/Makefile.in, as package/CMakeLists.txt
# writes it (MEX_OCTAVE_MAKEFILE), run here on the source tree's src/: it finds a function's
# sources from its name, and make decides what is out of date, so the target runs it on every
# build. The 64-bit Linux build makes them where mkoctfile is installed (octave-dev); any
# other build, sanitizer builds included, and a build without mkoctfile do nothing here.
find_program(MKOCTFILE mkoctfile)
find_program(MEX_GNU_MAKE NAMES gmake make)
set(MEX_OCTAVE_MAKEFILE ${CMAKE_BINARY_DIR}/package/src/Makefile)
function(add_octave_mex name)
    if(NOT MEX_PLATFORM STREQUAL "linux64" OR MEX_SANITIZE OR MEX_TEST_BUILD)
        return()
    endif()
    if(NOT MKOCTFILE)
        return()
    endif()
    # A make of its own, with no jobserver or flags of the build's make, nor EXTRA_FLAGS of
    # the environment: the deliverables are built with the package's flags alone.
    add_custom_target(${name}_octave ALL
        COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                ${MEX_GNU_MAKE} -C ${MEX_DIST_DIR} -f ${MEX_OCTAVE_MAKEFILE}
                SRC=${PROJECT_SOURCE_DIR}/src MKOCTFILE=${MKOCTFILE} EXTRA_FLAGS=
                ${name}.oct ${name}.mex
        BYPRODUCTS ${MEX_DIST_DIR}/${name}.oct ${MEX_DIST_DIR}/${name}.mex
        COMMENT "mkoctfile ${name}.oct ${name}.mex"
        VERBATIM)
endfunction()
