/*
 * Finds texts by number in the module's string resources and fills values into them. FormatString
 * goes over the pattern once, so a "%1" inside an inserted value stays as it is.
 */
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

std::u16string FormatString(int nID, std::initializer_list<std::u16string_view> values) {
    const std::u16string pattern = LoadString(nID);
    std::u16string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        // values.size() stands for no value: given two values, "%3" stays in the text.
        const std::size_t nValue = next >= u'1' && next <= u'9' ? next - u'1' : values.size();
        if (pattern[i] == u'%' && nValue < values.size()) {
            text += values.begin()[nValue];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}
