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

// What a run of a script does. Removing from the own view alone leaves the
// keys that the 32-bit and 64-bit registry views share (all of
// HKEY_CLASSES_ROOT but CLSID and Interface), which a build of the other
// bitness still registered there uses too.
enum class ScriptRun { kRegister, kRemove, kRemoveOwnView };

// Registering creates every key and value of the script; removing deletes
// each key not marked NoRemove with everything below it, and each named value.
HRESULT RunRegistryScript(std::string_view script, bool registering, std::span<const Replacement> replacements,
                          const Registry& registry);

// Runs a script of the module: with the replacements "Module" and
// "Module_Raw" (both modulePath) and "APPID" (empty) after the extra ones.
HRESULT RunModuleScript(std::string_view script, bool registering, std::span<const Replacement> extra,
                        std::string_view modulePath, const Registry& registry);
HRESULT RunModuleScript(std::string_view script, ScriptRun run, std::span<const Replacement> extra,
                        std::string_view modulePath, const Registry& registry);

// Runs the module's resource of type "REGISTRY" with this number against
// the system registry (or the one given), as RunModuleScript does.
HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath);
HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath, const Registry& registry);
HRESULT UpdateRegistryFromResource(UINT scriptId, ScriptRun run, std::span<const Replacement> extra,
                                   std::string_view modulePath, const Registry& registry);

}  // namespace tessel
