#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <vector>

// A class's message map: one table per class that routes window messages, commands and
// notifications to member handlers, and names the base class's table for the rest.

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode; // notification code, for WM_COMMAND
    int nID;    // control identifier, for WM_COMMAND
    std::function<LRESULT(CCmdTarget&, WPARAM, LPARAM)> handler;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    std::vector<AFX_MSGMAP_ENTRY> entries;

    // The first entry, in this map or a base map, that takes the message.
    const AFX_MSGMAP_ENTRY* Find(UINT message, WPARAM wParam) const;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Entries, named after the notification they route.

template <class T> AFX_MSGMAP_ENTRY ON_COMMAND_ENTRY(UINT code, int id, void (T::*pfn)()) {
    return {WM_COMMAND, code, id, [pfn](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(target).*pfn)();
                return 0;
            }};
}

// A menu item's command.
template <class T> AFX_MSGMAP_ENTRY ON_COMMAND(int id, void (T::*pfn)()) {
    return ON_COMMAND_ENTRY(0, id, pfn);
}

template <class T> AFX_MSGMAP_ENTRY ON_BN_CLICKED(int id, void (T::*pfn)()) {
    return ON_COMMAND_ENTRY(BN_CLICKED, id, pfn);
}

template <class T> AFX_MSGMAP_ENTRY ON_CBN_SELCHANGE(int id, void (T::*pfn)()) {
    return ON_COMMAND_ENTRY(CBN_SELCHANGE, id, pfn);
}

template <class T> AFX_MSGMAP_ENTRY ON_MESSAGE(UINT message, LRESULT (T::*pfn)(WPARAM, LPARAM)) {
    return {message, 0, 0, [pfn](CCmdTarget& target, WPARAM wParam, LPARAM lParam) {
                return (static_cast<T&>(target).*pfn)(wParam, lParam);
            }};
}

template <class T> AFX_MSGMAP_ENTRY ON_WM_SYSCOMMAND(void (T::*pfn)(UINT, LPARAM)) {
    return {WM_SYSCOMMAND, 0, 0, [pfn](CCmdTarget& target, WPARAM wParam, LPARAM lParam) {
                (static_cast<T&>(target).*pfn)(static_cast<UINT>(wParam), lParam);
                return LRESULT{0};
            }};
}

template <class T> AFX_MSGMAP_ENTRY ON_WM_DESTROY(void (T::*pfn)()) {
    return {WM_DESTROY, 0, 0, [pfn](CCmdTarget& target, WPARAM, LPARAM) {
                (static_cast<T&>(target).*pfn)();
                return LRESULT{0};
            }};
}

template <class T> AFX_MSGMAP_ENTRY ON_WM_PAINT(void (T::*pfn)()) {
    return {WM_PAINT, 0, 0, [pfn](CCmdTarget& target, WPARAM, LPARAM) {
                (static_cast<T&>(target).*pfn)();
                return LRESULT{0};
            }};
}

template <class T> AFX_MSGMAP_ENTRY ON_WM_QUERYDRAGICON(HCURSOR (T::*pfn)()) {
    return {WM_QUERYDRAGICON, 0, 0, [pfn](CCmdTarget& target, WPARAM, LPARAM) {
                return reinterpret_cast<LRESULT>((static_cast<T&>(target).*pfn)());
            }};
}

template <class T> AFX_MSGMAP_ENTRY ON_WM_TIMER(void (T::*pfn)(UINT_PTR)) {
    return {WM_TIMER, 0, 0, [pfn](CCmdTarget& target, WPARAM wParam, LPARAM) {
                (static_cast<T&>(target).*pfn)(static_cast<UINT_PTR>(wParam));
                return LRESULT{0};
            }};
}

class CDC;
class CWnd;

// What a control-colour request carries: the control's device context, the control and
// its kind.
struct CtlColorRequest {
    CDC* pDC;
    CWnd* pWnd;
    UINT nCtlColor;
};

template <class T> AFX_MSGMAP_ENTRY ON_WM_CTLCOLOR(HBRUSH (T::*pfn)(CDC*, CWnd*, UINT)) {
    return {WM_CTLCOLOR, 0, 0, [pfn](CCmdTarget& target, WPARAM wParam, LPARAM) {
                const auto* request = reinterpret_cast<const CtlColorRequest*>(wParam);
                return reinterpret_cast<LRESULT>((static_cast<T&>(target).*pfn)(
                    request->pDC, request->pWnd, request->nCtlColor));
            }};
}
