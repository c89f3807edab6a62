#pragma once

// On Windows LoadString names LoadStringW, an overload of the system's, in every file alike.
#include "platform/WinTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The text of a string resource; empty when there is none.
std::u16string LoadString(int nID);

// The text of a string resource with %1, %2 ... replaced by the values in order.
std::u16string FormatString(int nID, std::initializer_list<std::u16string_view> values);
