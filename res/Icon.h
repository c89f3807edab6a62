#pragma once

#include "res/ResourceTypes.h"

#include <span>

// The images of the program's icon, embedded from res/icon/ at build time.
std::span<const IconImage> MainframeIconImages();
