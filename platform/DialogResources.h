#pragma once

#include "res/ResourceTypes.h"

// The template of the dialog with this identifier among the module's resources; null
// when there is none.
const DialogTemplate* FindDialogTemplate(int id);
