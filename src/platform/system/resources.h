// The module's own resources, found in the module (DLL or executable) that
// holds this code: a resource section on Windows, the module's compiled-in
// table natively. The identifiers belong to the callers.
#pragma once

#include <optional>
#include <string>

#include "platform/automation/com.h"

namespace tessel {

// The bytes of the custom resource of this type and number; nothing when it
// is missing or unreadable.
std::optional<std::string> LoadDataResource(const char* type, UINT id);

// The string-table entry as UTF-8; nothing when there is no such entry.
// After UseSatelliteResources, an entry of the satellite module comes first.
std::optional<std::string> LoadStringResource(UINT id);

// The full path of the module (DLL or executable) that holds this code, in
// UTF-8; nothing when it cannot be read.
std::optional<std::string> ModuleFileName();

// From now on texts come from the module's satellite resource module when
// there is one: on Windows "<module name><LANG>.dll" beside the module, with
// LANG the three-letter abbreviation of the user's interface language, else
// of the system's, else "LOC". It is looked for on the first text asked, not
// here, as the DLL's start-up may load no other module. Natively there are
// no satellites.
void UseSatelliteResources();

}  // namespace tessel
