#pragma once

#include <string>
#include <string_view>

// File names between the program's UTF-16 texts and the bytes the kernel takes: UTF-8, as
// on every current Linux desktop. What does not convert (an unpaired surrogate, a byte
// that is not UTF-8) becomes U+FFFD.

std::string ToNativeFileName(std::u16string_view name);
std::u16string FromNativeFileName(std::string_view name);
