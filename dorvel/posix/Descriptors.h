#pragma once

#include "platform/posix/UniqueFd.h"

// A descriptor handed out as a bridge handle must never be 0, 1 or 2: 0 would read as a
// null handle, and the others would be taken for standard streams. One that came out
// lower (standard streams closed) is moved to 3 or above; the result is close-on-exec.
// Invalid when that fails; the original is closed either way.
CUniqueFd MoveAboveStdio(CUniqueFd fd);
