#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

// Modules: the running executable and shared libraries loaded at run time.

// The running executable.
HINSTANCE AfxGetInstanceHandle();

// The full path of the module's file; empty when it cannot be found.
std::u16string GetModuleFileName(HMODULE hModule);

// Loads the shared library at exactly this path (no search); null when it cannot be loaded.
// A loaded library stays loaded until the process ends.
HMODULE LoadLibrary(std::u16string_view path);

// The address of an exported symbol, or null.
void* GetProcAddress(HMODULE hModule, const char* name);

// Why the last LoadLibrary failed, in the system's words.
std::u16string GetLastLoadError();
