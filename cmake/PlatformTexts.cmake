# SPDX-License-Identifier: BSD-3-Clause
# The texts that name the deliverable platforms, made from the platform table (MEX_PLATFORMS in
# cmake/Mex.cmake, each line's extension and label), so that a new platform is one new line:
#
#   mex_platforms_usage_line(OUT)   the usage texts' line that names the platforms: " Builds for
#                                   32/64-bit Windows, ... agree bit for bit.\n" (each system
#                                   once, with its widths, then its variants in parentheses
#                                   where each of its platforms names one)
#   mex_platforms_files(OUT)        the contents page's list of extensions (src/help/mkhelp.cpp):
#                                   ".mexw64 and .mexw32 (Windows), ...", with the first macOS a
#                                   processor runs, where there is one (MEX_MACOS_FIRST_...)
#   mex_platforms_emulated(OUT)     the contents page's list of the extensions whose files the
#                                   tests run under emulation: ".mexmaca64"
#   mex_check_platform_texts()      fails the configure when src/mexapi/platforms.h is not
#                                   what the table and package/DESCRIPTION make, naming the
#                                   command that rewrites it
#
# src/mexapi/platforms.h holds the usage line as a string, and the release (the Version of
# package/DESCRIPTION, the one place that holds it) that the usage texts' attribution line
# names, so that a compiled file says which release built it. It is committed and ships with the
# sources, since a user's own mex or mkoctfile --mex (README.md), from the toolbox archive, the
# package or a clone, compiles the usage texts where no CMake runs, and must print what our
# builds print. Rewrite it after editing the table, then commit it:
#
#   cmake -P cmake/PlatformTexts.cmake
include_guard(GLOBAL)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.20)
    include(${CMAKE_CURRENT_LIST_DIR}/Mex.cmake)
endif()
set(MEX_PLATFORMS_HEADER ${CMAKE_CURRENT_LIST_DIR}/../src/mexapi/platforms.h)
get_filename_component(MEX_PLATFORMS_HEADER ${MEX_PLATFORMS_HEADER} ABSOLUTE)
set(MEX_RELEASE_DESCRIPTION ${CMAKE_CURRENT_LIST_DIR}/../package/DESCRIPTION)
get_filename_component(MEX_RELEASE_DESCRIPTION ${MEX_RELEASE_DESCRIPTION} ABSOLUTE)

# The release's version, from package/DESCRIPTION.
function(mex_release_version out)
    file(STRINGS ${MEX_RELEASE_DESCRIPTION} line REGEX "^Version:")
    string(REGEX REPLACE "^Version: *" "" version "${line}")
    if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)+$")
        message(FATAL_ERROR "package/DESCRIPTION: Version must read like 1.3.0, not '${version}'")
    endif()
    set(${out} ${version} PARENT_SCOPE)
endfunction()

# ITEMS joined as a phrase: "a", "a WORD b", "a, b WORD c".
function(mex_join_phrase out word)
    set(items ${ARGN})
    list(LENGTH items count)
    if(count LESS 2)
        set(${out} "${items}" PARENT_SCOPE)
        return()
    endif()
    list(POP_BACK items last)
    list(JOIN items ", " phrase)
    set(${out} "${phrase} ${word} ${last}" PARENT_SCOPE)
endfunction()

# The distinct values of the field FIELD (BITS, SYSTEM, ...) of PLATFORMS, in their order.
function(mex_platform_values out field)
    set(values)
    foreach(platform IN LISTS ARGN)
        set(value "${MEX_${field}_${platform}}")
        if(NOT value STREQUAL "" AND NOT value IN_LIST values)
            list(APPEND values "${value}")
        endif()
    endforeach()
    set(${out} "${values}" PARENT_SCOPE)
endfunction()

# The platforms of PLATFORMS whose field FIELD is VALUE.
function(mex_platforms_where out field value)
    set(platforms)
    foreach(platform IN LISTS ARGN)
        if("${MEX_${field}_${platform}}" STREQUAL "${value}")
            list(APPEND platforms ${platform})
        endif()
    endforeach()
    set(${out} ${platforms} PARENT_SCOPE)
endfunction()

# The place of a platform as the texts name it: its system, and its variant after "on".
function(mex_platform_place out platform)
    set(place ${MEX_SYSTEM_${platform}})
    if(NOT MEX_VARIANT_${platform} STREQUAL "")
        string(APPEND place " on ${MEX_VARIANT_${platform}}")
    endif()
    set(${out} "${place}" PARENT_SCOPE)
endfunction()

# "32/64-bit SYSTEM" for PLATFORMS, in the caller's group.
macro(mex_platforms_widths group system)
    mex_platform_values(bits BITS ${ARGN})
    list(SORT bits COMPARE NATURAL)
    list(JOIN bits "/" bits)
    set(${group} "${bits}-bit ${system}")
endmacro()

function(mex_platforms_usage_line out)
    mex_platform_values(systems SYSTEM ${MEX_PLATFORMS})
    set(groups)
    foreach(system IN LISTS systems)
        mex_platforms_where(platforms SYSTEM ${system} ${MEX_PLATFORMS})
        mex_platforms_where(plain VARIANT "" ${platforms})
        mex_platform_values(variants VARIANT ${platforms})
        if(NOT plain)
            # Every platform of the system names its variant: "64-bit macOS (Intel and ...)".
            mex_platforms_widths(group ${system} ${platforms})
            mex_join_phrase(variants and ${variants})
            list(APPEND groups "${group} (${variants})")
        else()
            # Else the plain ones, then each variant: "32/64-bit Linux, 64-bit Linux on ARM".
            mex_platforms_widths(group ${system} ${plain})
            list(APPEND groups "${group}")
            foreach(variant IN LISTS variants)
                mex_platforms_where(those VARIANT "${variant}" ${platforms})
                mex_platforms_widths(group "${system} on ${variant}" ${those})
                list(APPEND groups "${group}")
            endforeach()
        endif()
    endforeach()
    mex_join_phrase(phrase and ${groups})
    set(${out} " Builds for ${phrase} agree bit for bit.\\n" PARENT_SCOPE)
endfunction()

function(mex_platforms_files out)
    set(places)
    foreach(platform IN LISTS MEX_PLATFORMS)
        mex_platform_place(place ${platform})
        if(NOT place IN_LIST places)
            list(APPEND places "${place}")
        endif()
        list(FIND places "${place}" i)
        list(APPEND files_${i} ${MEX_SUFFIX_${platform}})
        set(first "${MEX_MACOS_FIRST_${MEX_PROCESSOR_${platform}}}")
        if(MEX_FORMAT_${platform} STREQUAL "macho" AND NOT first STREQUAL "")
            set(note_${i} ", ${first} or later")
        endif()
    endforeach()
    set(groups)
    set(i 0)
    foreach(place IN LISTS places)
        mex_join_phrase(files and ${files_${i}})
        list(APPEND groups "${files} (${place}${note_${i}})")
        math(EXPR i "${i} + 1")
    endforeach()
    mex_join_phrase(phrase and ${groups})
    set(${out} "${phrase}" PARENT_SCOPE)
endfunction()

# The tests run on an x86-64 machine, which runs x86 code itself: the files of every other
# processor run under qemu (a Mach-O bundle in the runner of its run tree, whose toolchain
# names the emulator).
function(mex_platforms_emulated out)
    set(files)
    foreach(platform IN LISTS MEX_PLATFORMS)
        if(NOT MEX_PROCESSOR_${platform} MATCHES "^(x86_64|x86)$")
            list(APPEND files ${MEX_SUFFIX_${platform}})
        endif()
    endforeach()
    mex_join_phrase(phrase and ${files})
    set(${out} "${phrase}" PARENT_SCOPE)
endfunction()

# The content of src/mexapi/platforms.h.
function(mex_platforms_header out)
    mex_platforms_usage_line(line)
    mex_release_version(version)
    set(${out} "// SPDX-License-Identifier: BSD-3-Clause
/* Made from the platform table (cmake/Mex.cmake) and the Version of package/DESCRIPTION by
   cmake/PlatformTexts.cmake; edit those, then run  cmake -P cmake/PlatformTexts.cmake  and
   commit this file. Every CMake build checks that it says what they say. */
#ifndef MEXAPI_PLATFORMS_H
#define MEXAPI_PLATFORMS_H

/* The line of both usage texts that names the platforms whose builds agree. */
#define PLATFORMS_USAGE_LINE \"${line}\"

/* The release, as the attribution line of both usage texts names it (quenlatbrastel 1.3.0). */
#define RELEASE_VERSION \"${version}\"

#endif
" PARENT_SCOPE)
endfunction()

function(mex_check_platform_texts)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MEX_PLATFORMS_HEADER}
                 ${MEX_RELEASE_DESCRIPTION})
    mex_platforms_header(expected)
    set(found "")
    if(EXISTS ${MEX_PLATFORMS_HEADER})
        file(READ ${MEX_PLATFORMS_HEADER} found)
    endif()
    # The lines the usage texts take are what must agree; a comment added elsewhere in the
    # file changes no text.
    set(pattern "#define (PLATFORMS_USAGE_LINE|RELEASE_VERSION) [^\n]*")
    string(REGEX MATCHALL "${pattern}" found "${found}")
    string(REGEX MATCHALL "${pattern}" expected "${expected}")
    if(NOT found STREQUAL expected)
        get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
        message(FATAL_ERROR "src/mexapi/platforms.h is not what the platform table in "
            "cmake/Mex.cmake and the Version of package/DESCRIPTION make. Rewrite it with\n"
            "    cmake -P cmake/PlatformTexts.cmake\nin ${root}, and commit it.")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    mex_platforms_header(content)
    file(WRITE ${MEX_PLATFORMS_HEADER} "${content}")
    message("wrote ${MEX_PLATFORMS_HEADER}")
endif()
