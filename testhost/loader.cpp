// SPDX-License-Identifier: BSD-3-Clause
#include "loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#if defined(MXHOST_MACHO_LOADER)
#include "macho_loader.h"
#endif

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
    // A macOS bundle: mapped and bound by our own Mach-O loader.
    const std::string macos = ".mexmaci64";
    if (path.size() >= macos.size() &&
        path.compare(path.size() - macos.size(), macos.size(), macos) == 0) {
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
