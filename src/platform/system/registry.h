// The system registry by key path: the Reg* functions on Windows, a registry
// in memory natively (the only one there). Paths are UTF-8 with "\" between
// key names; key and value names compare without regard to case, as Windows
// does. An empty value name is the key's default value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/automation/com.h"

namespace tessel {

enum class RegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

// "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER".
std::string_view RegistryRootName(RegistryRoot root);

// A string (REG_SZ) or a number (REG_DWORD).
using RegistryValue = std::variant<std::string, DWORD>;

// One view of the registry: the system's own roots, or each root mapped to a
// key of its own below a base key, where tests can write freely while the
// real registration stays untouched. Failures are HRESULTs; removing what is
// not there answers S_FALSE.
class Registry {
public:
    static Registry System();
    // Root R at base\<RegistryRootName(R)>.
    static Registry Under(RegistryRoot baseRoot, std::string basePath);

    // Creates the key and any missing keys above it.
    HRESULT CreateKey(RegistryRoot root, std::string_view path) const;
    bool KeyExists(RegistryRoot root, std::string_view path) const;
    // Creates the key too when it is missing.
    HRESULT SetValue(RegistryRoot root, std::string_view path, std::string_view name, const RegistryValue& value) const;
    // Nothing when the key or value is missing or of another type.
    std::optional<RegistryValue> QueryValue(RegistryRoot root, std::string_view path, std::string_view name) const;
    HRESULT DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) const;
    // The key with everything below it; a root itself is refused (E_INVALIDARG).
    HRESULT DeleteTree(RegistryRoot root, std::string_view path) const;
    // The names of the subkeys, or of the values ("" for a default value);
    // nothing when the key is missing.
    std::optional<std::vector<std::string>> Subkeys(RegistryRoot root, std::string_view path) const;
    std::optional<std::vector<std::string>> ValueNames(RegistryRoot root, std::string_view path) const;

private:
    Registry() = default;
    Registry(RegistryRoot baseRoot, std::string basePath) : base_(Base{baseRoot, std::move(basePath)}) {}
    // The system root and path that a root and path of this view stand for.
    std::pair<RegistryRoot, std::string> Resolve(RegistryRoot root, std::string_view path) const;

    struct Base {
        RegistryRoot root;
        std::string path;
    };
    std::optional<Base> base_;
};

}  // namespace tessel
