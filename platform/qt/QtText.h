/*
 * Converts between UTF-16 text and QString by copying the code units unchanged, with explicit
 * lengths, so embedded nulls and surrogate pairs survive.
 */
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The program's UTF-16 texts and Qt's.

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}
