/*
 * Looks resources up by linear search in the compiled-in tables, where the first match wins, and
 * finds the running program's path through /proc. Found entries are returned as copies.
 */
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/system/native/resource_table.h"
#include "platform/system/resources.h"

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

std::optional<std::string> ModuleFileName() {
    std::vector<char> path(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::nullopt;
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // may hold a truncated path: 256 of 256 bytes means another try with 512.
        if (static_cast<std::size_t>(length) < path.size()) return std::string(path.data(), static_cast<std::size_t>(length));
        path.resize(path.size() * 2);
    }
}

void UseSatelliteResources() {}

}  // namespace tessel
