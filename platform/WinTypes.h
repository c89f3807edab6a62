#pragma once

// The window system's basic types and message values, as the program's code spells them.
// On Windows they are the system's own; elsewhere the layer stands in for them.

#ifdef _WIN32

#include <windows.h>

// A message the Win32 headers no longer name: the 16-bit colour request, whose control
// kinds (CTLCOLOR_...) they still define.
inline constexpr UINT WM_CTLCOLOR = 0x0019;

// What a CWnd is attached to, a window or control of the system; what a CDC draws with.
using NativeWindow = HWND;
using NativeDc = HDC;

#else

#include <cstdint>

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPVOID = void*;
using HANDLE = void*;
using COLORREF = std::uint32_t;

class CWnd;
using HWND = CWnd*;

// What a CWnd is attached to, a widget; what a CDC draws with, a painter.
class QWidget;
class QPainter;
using NativeWindow = QWidget*;
using NativeDc = QPainter*;

struct MenuHandle;
using HMENU = MenuHandle*;

struct ModuleHandle;
using HMODULE = ModuleHandle*;
using HINSTANCE = HMODULE;

struct IconHandle;
using HICON = IconHandle*;
using HCURSOR = HICON;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr unsigned LOWORD(std::uintptr_t value) {
    return value & 0xFFFF;
}
constexpr unsigned HIWORD(std::uintptr_t value) {
    return (value >> 16) & 0xFFFF;
}

inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT LBN_SELCHANGE = 1;

inline constexpr UINT WM_ICONERASEBKGND = 0x0027;

inline constexpr UINT SC_CLOSE = 0xF060;

// Control kinds of a colour request.
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_STATIC = 6;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
int GetSystemMetrics(int nIndex);

struct BrushHandle;
using HBRUSH = BrushHandle*;

inline constexpr UINT MB_OK = 0x0;

inline constexpr UINT WM_DESTROY = 0x0002;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_SEPARATOR = 0x0800;

#endif
