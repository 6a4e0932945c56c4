// The registration routines of the module's classes: each runs its class's
// registry script, registering or removing, with the class's replacements.
#pragma once

#include "platform/automation/com.h"
#include "platform/system/registry.h"

namespace tessel {

// Script 104, with OLEMISC the control's misc status in decimal, into the
// registry given (the system's, or a user's own classes).
HRESULT UpdateTesselWndRegistry(bool registering, const Registry& registry);
// Script 105, without replacements of its own.
HRESULT UpdateNodeMergeResultRegistry(bool registering, const Registry& registry);

}  // namespace tessel
