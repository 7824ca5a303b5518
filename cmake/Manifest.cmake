# SPDX-License-Identifier: BSD-3-Clause
# Every build writes BUILD/manifest.cmake, the record of what it made: for a deliverable
# platform the platform's facts (binary format, processor, matrix-creation call), its
# deliverables with their files and oldest macOS, the case runner and the test host; for a
# sanitizer build its test programs and modules. The tests of the 64-bit Linux build
# (tests/CMakeLists.txt) read each build's manifest and never the other builds' folders.
#
#   mex_manifest(KEY VALUE...)   records an entry; VALUE may hold generator expressions
#   mex_manifest_file(KEY FILE)  records a file the build makes: also listed under the key
#                                files, which the test build.NAME checks
#   mex_write_manifest()         writes this build's manifest (once, at the end of its run),
#                                with the object folders of every target its default build
#                                compiles (object_dirs), which build.NAME holds current
#   mex_read_manifest(NAME DIR)  reads the manifest of the build NAME in DIR (for this build
#                                itself, its own entries): sets manifest.KEY for each KEY, and
#                                manifest_found
include_guard(GLOBAL)

function(mex_manifest key)
    set_property(GLOBAL APPEND PROPERTY MEX_MANIFEST_KEYS ${key})
    set_property(GLOBAL APPEND PROPERTY MEX_MANIFEST_${key} ${ARGN})
endfunction()

function(mex_manifest_file key file)
    mex_manifest(${key} ${file})
    mex_manifest(files ${file})
endfunction()

# The object folders of the targets of DIR and its subfolders that the default build makes,
# appended to the list OUT.
function(mex_object_dirs out dir)
    set(dirs ${${out}})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY|STATIC_LIBRARY)$"
           AND NOT excluded)
            get_target_property(binary_dir ${target} BINARY_DIR)
            list(APPEND dirs ${binary_dir}/CMakeFiles/${target}.dir)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        mex_object_dirs(dirs ${subdir})
    endforeach()
    set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(mex_write_manifest)
    set(object_dirs)
    mex_object_dirs(object_dirs ${CMAKE_SOURCE_DIR})
    mex_manifest(object_dirs ${object_dirs})
    get_property(keys GLOBAL PROPERTY MEX_MANIFEST_KEYS)
    list(REMOVE_DUPLICATES keys)
    string(JOIN ";" key_list ${keys})
    set(content "# What this build made, written by its CMake run (cmake/Manifest.cmake).\n")
    string(APPEND content "set(manifest.keys \"${key_list}\")\n")
    foreach(key IN LISTS keys)
        get_property(value GLOBAL PROPERTY MEX_MANIFEST_${key})
        string(APPEND content "set(manifest.${key} \"${value}\")\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/manifest.cmake CONTENT "${content}")
endfunction()

macro(mex_read_manifest name dir)
    set(manifest_found OFF)
    foreach(key IN LISTS manifest.keys)
        unset(manifest.${key})
    endforeach()
    unset(manifest.keys)
    if("${name}" STREQUAL "${MEX_PLATFORM}" AND NOT MEX_SANITIZE)
        get_property(manifest.keys GLOBAL PROPERTY MEX_MANIFEST_KEYS)
        list(REMOVE_DUPLICATES manifest.keys)
        foreach(key IN LISTS manifest.keys)
            get_property(manifest.${key} GLOBAL PROPERTY MEX_MANIFEST_${key})
        endforeach()
        set(manifest_found ON)
    elseif(EXISTS ${dir}/manifest.cmake)
        include(${dir}/manifest.cmake)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/manifest.cmake)
        set(manifest_found ON)
    endif()
endmacro()
