#pragma once

#include <string>

// The system's own description of an error code, such as "No space left on device": an
// errno value on Linux, a GetLastError code on Windows.
std::u16string SystemErrorText(int error);
