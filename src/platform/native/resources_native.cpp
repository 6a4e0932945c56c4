#include <cstddef>

#include "module/messages.h"
#include "platform/resources.h"

extern const char kResultSchemaText[];
extern const std::size_t kResultSchemaTextSize;

namespace tessel {

std::optional<std::string> LoadSchemaResource() { return std::string(kResultSchemaText, kResultSchemaTextSize); }

std::optional<std::string> LoadMessageTemplate(UINT id) {
    switch (id) {
        case IDS_TESSEL_CALL_ERROR: return TEXT_TESSEL_CALL_ERROR;
        case IDS_XML_PARSER_ERROR: return TEXT_XML_PARSER_ERROR;
        default: return std::nullopt;
    }
}

}  // namespace tessel
