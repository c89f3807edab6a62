/*
 * Enumerates the calling thread's top-level windows and gathers the visible ones of the class,
 * passing the search through the callback's LPARAM.
 */
#include "tests/dialog/win32/ThreadWindows.h"

namespace {

struct CSearch {
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam) {
    auto& search = *reinterpret_cast<CSearch*>(lParam);
    wchar_t name[32] = {};
    ::GetClassNameW(hWnd, name, 32);
    // Window class names are not case-sensitive, hence the comparison that ignores case.
    if (::lstrcmpiW(name, search.className) == 0 && ::IsWindowVisible(hWnd) != FALSE) {
        search.found.push_back(hWnd);
    }
    return TRUE;
}

} // namespace

std::vector<HWND> ShownThreadWindows(const wchar_t* className) {
    CSearch search{className, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
