// The module's own resources, found in the module (DLL or executable) that
// holds this code: a resource section on Windows, the module's compiled-in
// table natively. The identifiers belong to the callers.
#pragma once

#include <optional>
#include <string>

#include "platform/com.h"

namespace tessel {

// The bytes of the custom resource of this type and number; nothing when it
// is missing or unreadable.
std::optional<std::string> LoadDataResource(const char* type, UINT id);

// The string-table entry as UTF-8; nothing when there is no such entry.
std::optional<std::string> LoadStringResource(UINT id);

}  // namespace tessel
