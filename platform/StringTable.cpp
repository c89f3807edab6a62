#include "platform/StringTable.h"

#include "res/ResourceTypes.h"

std::u16string LoadString(int nID) {
    for (const StringResource& resource : GetModuleResources().strings) {
        if (resource.id == nID) {
            return std::u16string(resource.text);
        }
    }
    return {};
}
