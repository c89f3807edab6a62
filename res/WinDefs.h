/*
 * Gives resource tables the Win32 style bits and control identifiers without needing <windows.h>.
 * The high bits mean the same for every window, while the low 16 bits are read by the kind of
 * window: 0x80 is kDsModalFrame on a dialog, kSsNoPrefix on a static and kEsAutoHScroll on an edit
 * control.
 */
#pragma once

#include <cstdint>

// The window system's own values that resource templates use: style bits of windows,
// dialogs and controls, and the standard control identifiers.

inline constexpr int IDC_STATIC = -1;
// The same values as <windows.h> defines them, where it is included first.
#ifndef IDOK
inline constexpr int IDOK = 1;
#endif
#ifndef IDCANCEL
// Unguarded, the macro would turn this line into a declaration of "int 2".
inline constexpr int IDCANCEL = 2;
#endif

namespace ws {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
// Contains kBorder, 0x00800000, so a test for a caption has to compare both bits.
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kVScroll = 0x00200000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;

// These belong in the extended style, a separate word: kExStaticEdge has the same value as kGroup.
inline constexpr std::uint32_t kExStaticEdge = 0x00020000;
inline constexpr std::uint32_t kExAppWindow = 0x00040000;

inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kDsModalFrame = 0x80;
inline constexpr std::uint32_t kDsFixedSys = 0x08;
inline constexpr std::uint32_t kDsShellFont = kDsSetFont | kDsFixedSys;

// A zero value marks the default kind, so testing it with & never finds it.
inline constexpr std::uint32_t kBsPushButton = 0x0;
inline constexpr std::uint32_t kBsDefPushButton = 0x1;

inline constexpr std::uint32_t kSsLeft = 0x0;
inline constexpr std::uint32_t kSsIcon = 0x3;
inline constexpr std::uint32_t kSsNoPrefix = 0x80;

inline constexpr std::uint32_t kCbsDropDownList = 0x3;
inline constexpr std::uint32_t kCbsSort = 0x100;

inline constexpr std::uint32_t kEsMultiline = 0x4;
inline constexpr std::uint32_t kEsAutoVScroll = 0x40;
inline constexpr std::uint32_t kEsAutoHScroll = 0x80;
inline constexpr std::uint32_t kEsWantReturn = 0x1000;

inline constexpr std::uint32_t kLbsNotify = 0x1;
inline constexpr std::uint32_t kLbsSort = 0x2;
inline constexpr std::uint32_t kLbsNoIntegralHeight = 0x100;
inline constexpr std::uint32_t kLbsDisableNoScroll = 0x1000;
} // namespace ws
