// The text that "tessel check" prints for a loaded result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/output/text_output.h"
#include "platform/automation/com.h"
#include "result/diff_result_item.h"
#include "result/diff_result_loader.h"

namespace tessel::cli {

// The header lines and one line per item, depth first, two spaces per level;
// false when the next line would have taken the output past maxOutput bytes
// (the lines before it are written).
bool WriteLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items, TextOutput& out,
                       std::uint64_t maxOutput = UINT64_MAX);
std::string FormatLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items);

// "error 0xXXXXXXXX" and the description of the thread's error information.
std::string FormatLoadFailure(HRESULT code);

}  // namespace tessel::cli
