#pragma once

#include "res/ResourceTypes.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// A dialog template of res/ as the dialog manager takes it: an extended template
// (DLGTEMPLATEEX) in memory, for DialogBoxIndirectParamW. Its list boxes draw their rows
// themselves from the layer's line store and keep no data: LBS_OWNERDRAWFIXED and
// LBS_NODATA are added to their style.
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

// The style a control of the template is created with.
DWORD ControlStyle(const DialogControl& control);
