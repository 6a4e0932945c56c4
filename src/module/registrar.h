// The registrar: runs a registry script, registering or removing what it
// describes. The whole script is parsed before anything is written, so a
// malformed one changes nothing; a failure of the registry while the script
// runs ends it there, with what was done left done.
#pragma once

#include <span>
#include <string_view>

#include "module/registry_script.h"
#include "platform/automation/com.h"
#include "platform/system/registry.h"

namespace tessel {

// Registering creates every key and value of the script; removing deletes
// each key not marked NoRemove with everything below it, and each named value.
HRESULT RunRegistryScript(std::string_view script, bool registering, std::span<const Replacement> replacements,
                          const Registry& registry);

// Runs a script of the module: with the replacements "Module" and
// "Module_Raw" (both modulePath) and "APPID" (empty) after the extra ones.
HRESULT RunModuleScript(std::string_view script, bool registering, std::span<const Replacement> extra,
                        std::string_view modulePath, const Registry& registry);

// Runs the module's resource of type "REGISTRY" with this number against
// the system registry (or the one given), as RunModuleScript does.
HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath);
HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath, const Registry& registry);

}  // namespace tessel
