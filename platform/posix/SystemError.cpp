/*
 * Turns an errno value into text; the GNU strerror_r returns the text's address, which need not be
 * buffer.
 */
#include "platform/SystemError.h"

#include "platform/FileNames.h"

#include <cstring>

std::u16string SystemErrorText(int error) {
    char buffer[256];
    return FromNativeFileName(strerror_r(error, buffer, sizeof buffer));
}
