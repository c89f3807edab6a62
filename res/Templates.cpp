/*
 * Lays out the two dialogs, the combo boxes' first items, the icon and the version block as
 * constant tables, and hands them out with the string table as one ResourceTable. Style bits are
 * combined into named styles, the control lists use those, and the templates point at the lists.
 * The outer tables hold only spans and pointers to the inner ones, so each array needs static
 * storage and has to be defined before the table that names it.
 */
#include "res/Icon.h"
#include "res/Resource.h"
#include "res/ResourceTypes.h"
#include "res/StringTable.h"
#include "res/Version.h"

#include <array>

namespace {

using namespace ws;

constexpr std::uint32_t kPush = kChild | kVisible | kBsPushButton | kTabStop;
constexpr std::uint32_t kPushOff = kPush | kDisabled;
constexpr std::uint32_t kLabel = kChild | kVisible | kSsLeft | kGroup;
// Without kCbsSort the items stay in the order they are added; sorted as text, 115200 would come
// before 9600. A drop-down list takes no typed values.
constexpr std::uint32_t kCombo = kChild | kVisible | kCbsDropDownList | kVScroll | kTabStop;
// kEsWantReturn makes Enter start a new line in the box where it would otherwise press the default
// button, and kEsAutoHScroll scrolls long lines sideways in place of wrapping them.
constexpr std::uint32_t kEdit =
    kChild | kVisible | kEsMultiline | kEsAutoHScroll | kEsWantReturn | kBorder | kTabStop;
// Without kLbsSort the rows keep the order of their arrival. The box keeps the exact height of its
// template, even if the last row is cut, and its scroll bar is disabled, not hidden, when the rows
// fit.
constexpr std::uint32_t kList = kChild | kVisible | kLbsNotify | kLbsNoIntegralHeight |
                                kLbsDisableNoScroll | kVScroll | kBorder | kTabStop;

// Pins the combined bits, so that a changed ws constant stops the build: kPushOff is 0x50010000 |
// 0x08000000 = 0x58010000.
static_assert(kPush == 0x50010000 && kPushOff == 0x58010000 && kLabel == 0x50020000);
static_assert(kCombo == 0x50210003 && kEdit == 0x50811084 && kList == 0x50A11101);

// Template order is also the tab order.
constexpr std::array kMainControls{
    DialogControl{ControlKind::PushButton, IDCANCEL, u"Close", 340, 245, 50, 14, kPush, 0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"Baud Rate:", 7, 23, 38, 8, kLabel, 0},
    DialogControl{ControlKind::ComboBox, IDC_COMBO_BAUD, u"", 49, 22, 48, 54, kCombo, 0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"Stop Bits:", 114, 23, 32, 8, kLabel, 0},
    DialogControl{ControlKind::ComboBox, IDC_COMBO_STOPBITS, u"", 148, 22, 48, 51, kCombo, 0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"Parity:", 215, 23, 22, 8, kLabel, 0},
    DialogControl{ControlKind::ComboBox, IDC_COMBO_PARITY, u"", 240, 22, 48, 42, kCombo, 0},
    DialogControl{ControlKind::PushButton, IDC_BTN_START, u"Start", 346, 21, 44, 13, kPush, 0},
    DialogControl{ControlKind::Edit, IDC_EDIT_TX, u"", 30, 151, 360, 91, kEdit, kExStaticEdge},
    DialogControl{ControlKind::ListBox, IDC_LIST_RX, u"", 31, 43, 359, 103, kList, kExStaticEdge},
    DialogControl{ControlKind::PushButton, IDC_BTN_WRITETX, u"Write TX", 82, 245, 50, 14, kPushOff,
                  0},
    DialogControl{ControlKind::PushButton, IDC_BTN_OPENFILE, u"Open File", 28, 245, 50, 14, kPush,
                  0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"RX:", 7, 43, 13, 8, kLabel, 0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"TX:", 7, 152, 13, 8, kLabel, 0},
    DialogControl{ControlKind::PushButton, IDC_BTN_CLEARTX, u"Clear TX", 188, 245, 50, 14, kPush,
                  0},
    DialogControl{ControlKind::PushButton, IDC_BTN_CLEARRX, u"Clear RX", 239, 245, 50, 14, kPush,
                  0},
    DialogControl{ControlKind::Static, IDC_STATIC, u"Device :", 7, 8, 28, 8, kLabel, 0},
    DialogControl{ControlKind::ComboBox, IDC_COMBO_DEVICE, u"", 49, 7, 48, 54, kCombo, 0},
    DialogControl{ControlKind::PushButton, IDC_BTN_REFRESH, u"...", 102, 7, 16, 12, kPush, 0},
};

// The icon control names its image by IDR_MAINFRAME, which has to match an id in kIcons.
// kSsNoPrefix shows an ampersand in the text as it is.
constexpr std::array kAboutControls{
    DialogControl{ControlKind::Icon, IDC_STATIC, u"", 14, 14, 21, 20, kChild | kVisible | kSsIcon,
                  0, IDR_MAINFRAME},
    DialogControl{ControlKind::Static, IDC_STATIC, u"Tavrin, Version 1.0", 42, 14, 114, 8,
                  kChild | kVisible | kGroup | kSsLeft | kSsNoPrefix, 0},
    DialogControl{ControlKind::PushButton, IDOK, u"OK", 113, 41, 50, 14,
                  kChild | kVisible | kGroup | kTabStop | kBsDefPushButton, 0},
};

constexpr std::uint32_t kDialogStyle = kPopup | kCaption | kSysMenu | kDsModalFrame | kDsShellFont;
// The main dialog adds kVisible to the shared style and the About box does not; the assert pins
// both forms.
static_assert((kDialogStyle | kVisible) == 0x90C800C8 && kDialogStyle == 0x80C800C8);

constexpr std::array kDialogs{
    DialogTemplate{IDD_TAVRIN_DIALOG,
                   u"Marovia Tavrin Demo",
                   0,
                   0,
                   397,
                   266,
                   kDialogStyle | kVisible,
                   kExAppWindow,
                   {u"MS Shell Dlg", 11, 400, false, 1},
                   kMainControls},
    DialogTemplate{IDD_ABOUTBOX,
                   u"About Tavrin",
                   0,
                   0,
                   170,
                   62,
                   kDialogStyle,
                   0,
                   {u"MS Shell Dlg", 8, 0, false, 1},
                   kAboutControls},
};

// Each item names its combo box, and the order within one box is the order its list shows.
constexpr std::array kMainInitItems{
    DialogInitItem{IDC_COMBO_BAUD, u"9600"},   DialogInitItem{IDC_COMBO_BAUD, u"19200"},
    DialogInitItem{IDC_COMBO_BAUD, u"38400"},  DialogInitItem{IDC_COMBO_BAUD, u"57600"},
    DialogInitItem{IDC_COMBO_BAUD, u"115200"}, DialogInitItem{IDC_COMBO_STOPBITS, u"1"},
    DialogInitItem{IDC_COMBO_STOPBITS, u"2"},  DialogInitItem{IDC_COMBO_PARITY, u"None"},
    DialogInitItem{IDC_COMBO_PARITY, u"Odd"},  DialogInitItem{IDC_COMBO_PARITY, u"Even"},
};

constexpr std::array kDialogInits{DialogInit{IDD_TAVRIN_DIALOG, kMainInitItems}};

// MainframeIconImages is not constexpr, so this table cannot be either. It may be filled only at
// program start, and a static initialiser in another source file should not count on finding the
// icons ready.
const std::array kIcons{IconResource{IDR_MAINFRAME, MainframeIconImages()}};

constexpr VersionResource kVersion{kFileVersion,     kProductVersion, kProductName,
                                   kFileDescription, kInternalName,   kOriginalFilename};

const ResourceTable kResources{kDialogs, kDialogInits, kStringTable, kIcons, &kVersion};

} // namespace

const ResourceTable& GetModuleResources() {
    return kResources;
}
