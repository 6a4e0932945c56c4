/*
 * Maps each operation of a registry view onto the platform's store. An operation first passes its
 * root and path through Resolve, then hands the result to the registry_store function of the same
 * name and returns its answer unchanged. A view holds no keys itself, only an optional base, so
 * views that resolve to the same place see the same data.
 */
#include "platform/system/registry.h"

#include "platform/system/registry_store.h"

namespace tessel {

std::string_view RegistryRootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    }
    return {};
}

Registry Registry::System() { return Registry(); }

Registry Registry::Under(RegistryRoot baseRoot, std::string basePath) {
    return Registry(baseRoot, std::move(basePath));
}

// Without a base, root and path pass through unchanged. With base CurrentUser and "Software\Test",
// ClassesRoot and "CLSID" become CurrentUser and "Software\Test\HKEY_CLASSES_ROOT\CLSID".
std::pair<RegistryRoot, std::string> Registry::Resolve(RegistryRoot root, std::string_view path) const {
    if (!base_) return {root, std::string(path)};
    std::string mapped = base_->path;
    // Separators go only between non-empty parts: an empty base path or an empty key path must not
    // leave a backslash at either end, which the native store rejects as an invalid path.
    if (!mapped.empty()) mapped += '\\';
    mapped += RegistryRootName(root);
    if (!path.empty()) {
        mapped += '\\';
        mapped += path;
    }
    return {base_->root, std::move(mapped)};
}

HRESULT Registry::CreateKey(RegistryRoot root, std::string_view path) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::CreateKey(systemRoot, systemPath);
}

bool Registry::KeyExists(RegistryRoot root, std::string_view path) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::KeyExists(systemRoot, systemPath);
}

HRESULT Registry::SetValue(RegistryRoot root, std::string_view path, std::string_view name,
                           const RegistryValue& value) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::SetValue(systemRoot, systemPath, name, value);
}

std::optional<RegistryValue> Registry::QueryValue(RegistryRoot root, std::string_view path,
                                                  std::string_view name) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::QueryValue(systemRoot, systemPath, name);
}

HRESULT Registry::DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::DeleteValue(systemRoot, systemPath, name);
}

HRESULT Registry::DeleteTree(RegistryRoot root, std::string_view path) const {
    // This has to be checked before Resolve: under a base, an empty path resolves to a non-empty
    // one such as "Software\Test\HKEY_CLASSES_ROOT", which the store could not recognise as a root
    // and would delete.
    if (path.empty()) return E_INVALIDARG;
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::DeleteTree(systemRoot, systemPath);
}

std::optional<std::vector<std::string>> Registry::Subkeys(RegistryRoot root, std::string_view path) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::Subkeys(systemRoot, systemPath);
}

std::optional<std::vector<std::string>> Registry::ValueNames(RegistryRoot root, std::string_view path) const {
    const auto [systemRoot, systemPath] = Resolve(root, path);
    return registry_store::ValueNames(systemRoot, systemPath);
}

}  // namespace tessel
