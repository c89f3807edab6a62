#pragma once

#include <string>

// The text of a string resource; empty when there is none.
std::u16string LoadString(int nID);
