/*
 * Carries out registry scripts against a Registry. The entry points feed one another: a resource
 * number becomes script text, the text gains the module's replacements, and the parsed entries go
 * to Register or Unregister. Both walk the entries in script order and stop at the first registry
 * call that fails. They find what lies below a key by depth alone, so they rely on a key's
 * descendants following it directly with greater depths.
 */
#include "module/registrar.h"

#include <vector>

#include "platform/system/resources.h"

namespace tessel {
namespace {

HRESULT Register(const std::vector<ScriptEntry>& entries, const Registry& registry) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ScriptEntry& entry = entries[i];
        HRESULT hr = S_OK;
        if (entry.isValue) {
            hr = registry.SetValue(entry.root, entry.keyPath, entry.valueName, *entry.value);
        } else if (entry.mark == KeyMark::Delete) {
            // The entries below a deleted key are passed over, or they would create it again. With
            // depths 1, 2, 3, 1 the inner loop moves i onto the 3, and the outer one goes on with
            // the second 1.
            hr = registry.DeleteTree(entry.root, entry.keyPath);
            while (i + 1 < entries.size() && entries[i + 1].depth > entry.depth) ++i;
        } else {
            // A failed removal stays in hr and keeps the two steps after it from running, so new
            // content is never mixed into a tree that could not be cleared.
            if (entry.mark == KeyMark::ForceRemove) hr = registry.DeleteTree(entry.root, entry.keyPath);
            if (SUCCEEDED(hr)) hr = registry.CreateKey(entry.root, entry.keyPath);
            if (SUCCEEDED(hr) && entry.value) hr = registry.SetValue(entry.root, entry.keyPath, "", *entry.value);
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT Unregister(const std::vector<ScriptEntry>& entries, const Registry& registry) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ScriptEntry& entry = entries[i];
        HRESULT hr = S_OK;
        // A NoRemove key matches neither branch, so the walk goes on to its children one by one. A
        // Delete key leaves the registry alone, yet its entries are still passed over, since
        // registration wrote none of them.
        if (entry.isValue) {
            hr = registry.DeleteValue(entry.root, entry.keyPath, entry.valueName);
        } else if (entry.mark != KeyMark::NoRemove) {
            // Everything the script has below this key goes with it.
            if (entry.mark != KeyMark::Delete) hr = registry.DeleteTree(entry.root, entry.keyPath);
            while (i + 1 < entries.size() && entries[i + 1].depth > entry.depth) ++i;
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT RunRegistryScript(std::string_view script, bool registering, std::span<const Replacement> replacements,
                          const Registry& registry) {
    std::vector<ScriptEntry> entries;
    std::string error;
    // The explanation in error stays in this function; callers get the HRESULT alone.
    if (const HRESULT hr = ParseRegistryScript(script, replacements, entries, error); FAILED(hr)) return hr;
    return registering ? Register(entries, registry) : Unregister(entries, registry);
}

HRESULT RunModuleScript(std::string_view script, bool registering, std::span<const Replacement> extra,
                        std::string_view modulePath, const Registry& registry) {
    // Values go into the script after its quotes are read, so the path needs
    // no escaping and "Module_Raw" is the same text.
    std::vector<Replacement> replacements(extra.begin(), extra.end());
    // A Replacement holds views, so the text behind modulePath must live until the script has run.
    replacements.push_back({"Module", modulePath});
    replacements.push_back({"Module_Raw", modulePath});
    replacements.push_back({"APPID", ""});
    return RunRegistryScript(script, registering, replacements, registry);
}

HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath) {
    return UpdateRegistryFromResource(scriptId, registering, extra, modulePath, Registry::System());
}

HRESULT UpdateRegistryFromResource(UINT scriptId, bool registering, std::span<const Replacement> extra,
                                   std::string_view modulePath, const Registry& registry) {
    // ERROR_RESOURCE_NAME_NOT_FOUND, as the system's registrar answers.
    const HRESULT kNoSuchScript = HRESULT_FROM_WIN32(1814);
    const std::optional<std::string> script = LoadDataResource("REGISTRY", scriptId);
    if (!script) return kNoSuchScript;
    return RunModuleScript(*script, registering, extra, modulePath, registry);
}

}  // namespace tessel
