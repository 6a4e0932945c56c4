/*
 * Finds the module's embedded data and strings by scanning the compiled-in tables in order, so the
 * first match wins. Results are copies; data keeps its recorded size, zero bytes included.
 */
#include <cstring>

#include "platform/native/resource_table.h"
#include "platform/resources.h"

namespace tessel {

std::optional<std::string> LoadDataResource(const char* type, UINT id) {
    for (const NativeDataResource& resource : kNativeDataResources)
        if (resource.id == id && std::strcmp(resource.type, type) == 0)
            return std::string(resource.bytes, resource.size);
    return std::nullopt;
}

std::optional<std::string> LoadStringResource(UINT id) {
    for (const NativeStringResource& entry : kNativeStringTable)
        if (entry.id == id) return std::string(entry.text);
    return std::nullopt;
}

}  // namespace tessel
