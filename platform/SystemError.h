#pragma once

#include <string>

// The system's own description of an errno value, such as "No space left on device".
std::u16string SystemErrorText(int error);
