/*
 * Writes bytes as hex text whose notation and separator follow from each byte's position.
 */
#include "tests/support/TypedTxText.h"

#include <cstdio>

std::u16string TypedTxText(const std::vector<std::uint8_t>& bytes) {
    static const char* const separators[] = {" ", "  ", "\t", "\r\n", " \n "};
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char token[16];
        // The bytes 0a, 0b, 0c become "0x0a ", "B  " and "0c\t".
        std::snprintf(token, sizeof token, i % 5 == 0 ? "0x%02x%s" : (i % 2 ? "%X%s" : "%02x%s"),
                      bytes[i], separators[i % 5]);
        for (const char* p = token; *p != '\0'; ++p) {
            text += static_cast<char16_t>(*p);
        }
    }
    return text;
}
