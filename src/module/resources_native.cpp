// The module's resources for the native build: the same schema, messages and
// registry scripts as the Windows resource script, as the table the native
// resource loader reads.
#include <cstddef>

#include "com/messages.h"
#include "platform/system/native/resource_table.h"

extern const char kResultSchemaText[];
extern const std::size_t kResultSchemaTextSize;
extern const char kTesselWndScript[];
extern const std::size_t kTesselWndScriptSize;
extern const char kNodeMergeResultScript[];
extern const std::size_t kNodeMergeResultScriptSize;

namespace tessel {
namespace {

const NativeStringResource kStrings[] = {
    {IDS_TESSEL_CALL_ERROR, TEXT_TESSEL_CALL_ERROR},
    {IDS_XML_PARSER_ERROR, TEXT_XML_PARSER_ERROR},
};

const NativeDataResource kData[] = {
    {"XML_SCHEMA", IDR_RESULT_SCHEMA, kResultSchemaText, kResultSchemaTextSize},
    {"REGISTRY", IDR_TESSELWND, kTesselWndScript, kTesselWndScriptSize},
    {"REGISTRY", IDR_NODEMERGERESULT, kNodeMergeResultScript, kNodeMergeResultScriptSize},
};

}  // namespace

const std::span<const NativeStringResource> kNativeStringTable{kStrings};
const std::span<const NativeDataResource> kNativeDataResources{kData};

}  // namespace tessel
