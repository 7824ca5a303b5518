# SPDX-License-Identifier: BSD-3-Clause
# The LLVM tools of the build and the tests, all found here: clang++ (macOS and the sanitizer
# builds), ld64.lld (macOS), llvm-objdump and llvm-nm (the macOS shape checks). Each is looked
# for by its unversioned name first (Debian's clang, lld and llvm packages install those),
# then in any installed LLVM version's own folder, the newest first (/usr/lib/llvm-N/bin), so
# the build depends on no particular version.
#
#   mex_find_llvm_tool(VAR NAME)   the path of tool NAME in the cache entry VAR; fails if none
#   mex_use_clang()                in a toolchain file: clang++, so found, as the C++ compiler
include_guard(GLOBAL)

function(mex_find_llvm_tool var name)
    find_program(${var} NAMES ${name})
    if(NOT ${var})
        file(GLOB versions LIST_DIRECTORIES true /usr/lib/llvm-[0-9]*)
        list(SORT versions COMPARE NATURAL ORDER DESCENDING)
        list(TRANSFORM versions APPEND /bin)
        find_program(${var} NAMES ${name} PATHS ${versions} NO_DEFAULT_PATH)
    endif()
    if(NOT ${var})
        message(FATAL_ERROR "${name} not found, nor in any /usr/lib/llvm-N/bin: run scripts/setup.sh")
    endif()
endfunction()

macro(mex_use_clang)
    mex_find_llvm_tool(MEX_CLANGXX clang++)
    set(CMAKE_CXX_COMPILER ${MEX_CLANGXX})
endmacro()
