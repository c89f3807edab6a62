#pragma once

#include "platform/posix/UniqueFd.h"

#include <string>

// A socket bound at a path, listening or not: what a bridge (or someone else) leaves in
// the bridges' folder.
CUniqueFd BindSocketAt(const std::string& strPath, bool bListen);
