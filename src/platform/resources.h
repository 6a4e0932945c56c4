// The module's own resources: the embedded result schema and the string table.
#pragma once

#include <optional>
#include <string>

#include "platform/com.h"

namespace tessel {

// The bytes of the resource "XML_SCHEMA" number 247 of the module that holds
// this code; nothing when it is missing or unreadable.
std::optional<std::string> LoadSchemaResource();

// The string-table entry as UTF-8; nothing when there is no such entry.
std::optional<std::string> LoadMessageTemplate(UINT id);

}  // namespace tessel
