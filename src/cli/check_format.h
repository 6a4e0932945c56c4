// The text that "tessel check" prints for a loaded result.
#pragma once

#include <string>
#include <string_view>

#include "platform/com.h"
#include "result/diff_result_item.h"
#include "result/diff_result_loader.h"

namespace tessel::cli {

// Escapes \ " and control characters as \\ \" \n \r \t \xHH.
std::string EscapeText(std::string_view text);

// The header lines and one line per item, depth first, two spaces per level.
std::string FormatLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items);

// "error 0xXXXXXXXX" and the description of the thread's error information.
std::string FormatLoadFailure(HRESULT code);

}  // namespace tessel::cli
