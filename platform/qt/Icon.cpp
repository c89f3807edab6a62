/*
 * Builds icons from the module's PNG resources and hands out handles that point into a cache.
 * LoadIconW fills the cache on the first request for an id; IconOf and IconPixmap read through the
 * handle, with null standing for an empty icon.
 */
#include "platform/Icon.h"

#include "res/ResourceTypes.h"

#include <QIcon>
#include <QPixmap>

#include <map>

struct IconHandle {
    QIcon icon;
};

HICON LoadIconW(int nID) {
    // Handles stay valid as icons are added, because std::map never moves its elements.
    static std::map<int, IconHandle> loaded;
    if (auto found = loaded.find(nID); found != loaded.end()) {
        return &found->second;
    }
    for (const IconResource& resource : GetModuleResources().icons) {
        if (resource.id != nID) {
            continue;
        }
        QIcon icon;
        for (const IconImage& image : resource.images) {
            QPixmap pixmap;
            pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG");
            icon.addPixmap(pixmap);
        }
        return &loaded.emplace(nID, IconHandle{icon}).first->second;
    }
    return nullptr;
}

const QIcon& IconOf(HICON hIcon) {
    static const QIcon none;
    return hIcon != nullptr ? hIcon->icon : none;
}

QPixmap IconPixmap(HICON hIcon, int size) {
    return IconOf(hIcon).pixmap(size, size);
}
