/*
 * Loads shared libraries and finds their functions through dlopen and dlsym, with the dlopen
 * handle itself cast to and from HMODULE. A failed LoadModule leaves its reason in a string kept
 * per thread, so GetLastLoadError has to be called on the thread that tried the load. Paths are
 * converted between 16-bit and native text on the way in and out.
 */
#include "platform/Module.h"

#include "platform/FileNames.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {
thread_local std::u16string t_lastLoadError;

void* Native(HMODULE module) {
    return reinterpret_cast<void*>(module);
}
} // namespace

HINSTANCE AfxGetInstanceHandle() {
    // A null name gives the handle of the running program. It is opened once, and GetModulePath
    // compares against it to tell the program from a library.
    static void* const self = dlopen(nullptr, RTLD_NOW);
    return reinterpret_cast<HINSTANCE>(self);
}

std::u16string GetModulePath(HMODULE hModule) {
    if (hModule == nullptr || hModule == AfxGetInstanceHandle()) {
        char path[PATH_MAX];
        // readlink adds no terminating zero and cuts a long path silently, so a length that fills
        // the whole buffer counts as cut and gives an empty result.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
            return {};
        }
        return FromNativeFileName(std::string_view(path, static_cast<std::size_t>(length)));
    }
    link_map* map = nullptr;
    if (dlinfo(Native(hModule), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr) {
        return {};
    }
    return FromNativeFileName(map->l_name);
}

HMODULE LoadModule(std::u16string_view path) {
    const std::string native = ToNativeFileName(path);
    // A path without a slash would make dlopen search; the program names its file exactly.
    if (native.find('/') == std::string::npos) {
        t_lastLoadError = u"not a path";
        return nullptr;
    }
    void* handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        // A later load that succeeds leaves this text in place, so it has meaning only right after
        // a null return.
        t_lastLoadError = error != nullptr ? FromNativeFileName(error) : u"";
    }
    return reinterpret_cast<HMODULE>(handle);
}

std::u16string_view ModulePathSeparators() {
    return u"/";
}

ModuleProc GetModuleProc(HMODULE hModule, const char* name) {
    // POSIX gives a function's address as an object pointer; dlsym's own manual converts it
    // so.
    return hModule != nullptr ? reinterpret_cast<ModuleProc>(dlsym(Native(hModule), name))
                              : nullptr;
}

std::u16string GetLastLoadError() {
    return t_lastLoadError;
}
