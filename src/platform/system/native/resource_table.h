// Natively there is no resource section: the module's resource script is a
// compiled-in table, defined once by the module and linked into every
// program, as the compiled resource script is on Windows.
#pragma once

#include <cstddef>
#include <span>

#include "platform/automation/com.h"

namespace tessel {

struct NativeStringResource {
    UINT id;
    const char* text;  // UTF-8
};

struct NativeDataResource {
    const char* type;
    UINT id;
    const char* bytes;
    std::size_t size;
};

extern const std::span<const NativeStringResource> kNativeStringTable;
extern const std::span<const NativeDataResource> kNativeDataResources;

}  // namespace tessel
