#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The shapes of the program's resources: dialog templates with their controls, the
// combo boxes' initial items, and the string table. They are plain data so that the
// dialog manager of the platform layer can build windows from them.

enum class ControlKind { PushButton, Static, Icon, ComboBox, Edit, ListBox };

struct DialogControl {
    ControlKind kind;
    int id;
    std::u16string_view text;
    int x, y, cx, cy; // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    int iconId = 0; // the icon an SS_ICON control shows
};

struct DialogFont {
    std::u16string_view faceName;
    int pointSize;
    int weight;
    bool italic;
    int charset;
};

struct DialogTemplate {
    int id;
    std::u16string_view caption;
    int x, y, cx, cy; // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    DialogFont font;
    std::span<const DialogControl> controls;
};

// One initial item of a combo box, added with CB_ADDSTRING when the dialog initialises.
struct DialogInitItem {
    int controlId;
    std::u16string_view text;
};

struct DialogInit {
    int dialogId;
    std::span<const DialogInitItem> items;
};

struct StringResource {
    int id;
    std::u16string_view text;
};

// One image of an icon, as PNG data.
struct IconImage {
    int size; // width and height in pixels
    std::span<const std::uint8_t> png;
};

struct IconResource {
    int id;
    std::span<const IconImage> images;
};

// The version block.
struct VersionResource {
    std::string_view fileVersion;
    std::string_view productVersion;
    std::string_view productName;
    std::string_view fileDescription;
    std::string_view internalName;
    std::string_view originalFilename;
};

struct ResourceTable {
    std::span<const DialogTemplate> dialogs;
    std::span<const DialogInit> dialogInits;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionResource* version;
};

// The program's resources, as the module holds them.
const ResourceTable& GetModuleResources();
