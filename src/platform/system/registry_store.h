// The platform's registry on its real roots, by system path: what each
// backend provides and Registry maps its views onto. The meanings are those
// of the Registry operations of the same names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/registry.h"

namespace tessel::registry_store {

HRESULT CreateKey(RegistryRoot root, std::string_view path);
bool KeyExists(RegistryRoot root, std::string_view path);
HRESULT SetValue(RegistryRoot root, std::string_view path, std::string_view name, const RegistryValue& value);
std::optional<RegistryValue> QueryValue(RegistryRoot root, std::string_view path, std::string_view name);
HRESULT DeleteValue(RegistryRoot root, std::string_view path, std::string_view name);
// Never called for a root itself.
HRESULT DeleteTree(RegistryRoot root, std::string_view path);
std::optional<std::vector<std::string>> Subkeys(RegistryRoot root, std::string_view path);
std::optional<std::vector<std::string>> ValueNames(RegistryRoot root, std::string_view path);

}  // namespace tessel::registry_store
