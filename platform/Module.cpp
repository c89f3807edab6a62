/*
 * Offers module functions on top of the dynamic linker: a module handle is the pointer dlopen
 * returned, cast back and forth, for the program itself as for a loaded library. A failed
 * LoadLibrary leaves its reason for GetLastLoadError on the same thread.
 */
#include "platform/Module.h"

#include "platform/QtText.h"

#include <QFile>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>

namespace {
thread_local std::u16string t_lastLoadError;

void* Native(HMODULE module) {
    return reinterpret_cast<void*>(module);
}
} // namespace

HINSTANCE AfxGetInstanceHandle() {
    static void* const self = dlopen(nullptr, RTLD_NOW);
    return reinterpret_cast<HINSTANCE>(self);
}

std::u16string GetModuleFileName(HMODULE hModule) {
    if (hModule == nullptr || hModule == AfxGetInstanceHandle()) {
        char path[PATH_MAX];
        // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
        // counts as a failure.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
            return {};
        }
        return ToU16(QFile::decodeName(QByteArray(path, static_cast<qsizetype>(length))));
    }
    link_map* map = nullptr;
    if (dlinfo(Native(hModule), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr) {
        return {};
    }
    return ToU16(QFile::decodeName(map->l_name));
}

HMODULE LoadLibrary(std::u16string_view path) {
    const QByteArray native = QFile::encodeName(ToQString(path));
    // A path without a slash would make dlopen search; the program names its file exactly.
    if (!native.contains('/')) {
        t_lastLoadError = u"not a path";
        return nullptr;
    }
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call.
    void* handle = dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once into a variable, since dlerror clears the message it returns.
        const char* error = dlerror();
        t_lastLoadError = error != nullptr ? ToU16(QString::fromLocal8Bit(error)) : u"";
    }
    return reinterpret_cast<HMODULE>(handle);
}

void* GetProcAddress(HMODULE hModule, const char* name) {
    return hModule != nullptr ? dlsym(Native(hModule), name) : nullptr;
}

std::u16string GetLastLoadError() {
    return t_lastLoadError;
}
