#include "platform/Icon.h"

#include "res/ResourceTypes.h"

#include <cstdlib>
#include <map>

namespace {

// The image nearest in size to the icon wanted, the larger one on a tie.
const IconImage* NearestImage(const IconResource& resource, int size) {
    const IconImage* best = nullptr;
    for (const IconImage& image : resource.images) {
        if (best == nullptr || std::abs(image.size - size) < std::abs(best->size - size) ||
            (std::abs(image.size - size) == std::abs(best->size - size) &&
             image.size > best->size)) {
            best = &image;
        }
    }
    return best;
}

} // namespace

// The icon at the large-icon size, from the PNG images embedded in res/, which
// CreateIconFromResourceEx takes as they are.
HICON LoadIconW(int nID) {
    static std::map<int, HICON> loaded;
    if (auto found = loaded.find(nID); found != loaded.end()) {
        return found->second;
    }
    for (const IconResource& resource : GetModuleResources().icons) {
        if (resource.id != nID) {
            continue;
        }
        const int size = ::GetSystemMetrics(SM_CXICON);
        const IconImage* image = NearestImage(resource, size);
        if (image == nullptr) {
            return nullptr;
        }
        HICON hIcon = ::CreateIconFromResourceEx(const_cast<BYTE*>(image->png.data()),
                                                 static_cast<DWORD>(image->png.size()), TRUE,
                                                 0x00030000, size, size, LR_DEFAULTCOLOR);
        if (hIcon != nullptr) {
            loaded.emplace(nID, hIcon);
        }
        return hIcon;
    }
    return nullptr;
}
