#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

// Modules: the running executable and shared libraries loaded at run time. On Windows these
// are GetModuleFileNameW, LoadLibraryW and GetProcAddress themselves; the names here are the
// layer's own, so that they stand beside the system's without hiding them.

// The running executable.
HINSTANCE AfxGetInstanceHandle();

// The full path of the module's file; empty when it cannot be found.
std::u16string GetModulePath(HMODULE hModule);

// The folder separators of the module paths above: '/', and on Windows '\\' too.
std::u16string_view ModulePathSeparators();

// Loads the shared library at exactly this path (no search); null when it cannot be loaded.
// A loaded library stays loaded until the process ends.
HMODULE LoadModule(std::u16string_view path);

// The address of an exported function, or null; cast it to the function's own type.
using ModuleProc = void (*)();
ModuleProc GetModuleProc(HMODULE hModule, const char* name);

// Why the last LoadModule on this thread failed, in the system's words: dlerror()'s text
// on Linux; on Windows the error code and FormatMessage's text, and for a library built for
// another processor (ERROR_BAD_EXE_FORMAT) the library's machine and the program's.
std::u16string GetLastLoadError();
