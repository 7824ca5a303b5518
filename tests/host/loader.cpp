// SPDX-License-Identifier: BSD-3-Clause
#include "loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#if defined(MXHOST_MACHO_LOADER)
#include "macho_loader.h"

// MXHOST_MACHO_SUFFIX and MXHOST_MACHO_PLATFORM come from the platform table
// (tests/host/CMakeLists.txt): the file extension and the name of the macOS platform.
static bool isMachOPath(const std::string& path)
{
    const std::string suffix = MXHOST_MACHO_SUFFIX;
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}
#endif

const char* mexFilePlatform(const std::string& path, const char* own)
{
#if defined(MXHOST_MACHO_LOADER)
    if (isMachOPath(path)) {
        return MXHOST_MACHO_PLATFORM;
    }
#else
    (void)path;
#endif
    return own;
}

MexFunction loadMexFunction(const std::string& path, std::string* error)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        *error = "LoadLibrary failed with code " + std::to_string(GetLastError());
        return nullptr;
    }
    FARPROC symbol = GetProcAddress(module, "mexFunction");
    if (!symbol) {
        *error = "no export named mexFunction";
        return nullptr;
    }
    return reinterpret_cast<MexFunction>(reinterpret_cast<void*>(symbol));
#else
#if defined(MXHOST_MACHO_LOADER)
    // A macOS bundle: mapped and bound by our own Mach-O loader. The extension decides, as
    // in a real host, so that a wrong file under that name is refused with its reason.
    if (isMachOPath(path)) {
        return loadMachOBundle(path, error);
    }
#endif
    // RTLD_LOCAL: the deliverable's host calls must bind to our libmx/libmex through its
    // own dependencies, as they do in a real host.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = dlerror();
        return nullptr;
    }
    void* symbol = dlsym(handle, "mexFunction");
    if (!symbol) {
        *error = "no symbol named mexFunction";
        return nullptr;
    }
    return reinterpret_cast<MexFunction>(symbol);
#endif
}
