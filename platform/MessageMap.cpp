/*
 * Finds a message's handler by walking from a class's own map through its base maps, so a derived
 * entry hides a base one.
 */
#include "platform/MessageMap.h"

const AFX_MSGMAP_ENTRY* AFX_MSGMAP::Find(UINT message, WPARAM wParam) const {
    for (const AFX_MSGMAP* map = this; map != nullptr; map = map->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY& entry : map->entries) {
            if (entry.nMessage != message) {
                continue;
            }
            // A menu command, code 0, with identifier 5 matches wParam 0x00000005.
            if (message != WM_COMMAND ||
                (entry.nCode == HIWORD(wParam) && entry.nID == static_cast<int>(LOWORD(wParam)))) {
                return &entry;
            }
        }
    }
    return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    static const AFX_MSGMAP map{nullptr, {}};
    return &map;
}
