// The registration routines of the module's classes: each runs its class's
// registry script, registering or removing, with the class's replacements.
#pragma once

#include "platform/automation/com.h"

namespace tessel {

// Script 104, with OLEMISC the control's misc status in decimal.
HRESULT UpdateTesselWndRegistry(bool registering);
// Script 105, without replacements of its own.
HRESULT UpdateNodeMergeResultRegistry(bool registering);

}  // namespace tessel
