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

// Which characters besides the control characters are escaped.
enum class Escape {
    kQuotesAndBackslashes,  // a quoted text: \ and "
    kBackslashes,           // a text to the end of a line: \, so escapes stay readable back
    kControlOnly,           // a text for people
};

// Escapes control characters (C0, DEL and C1) as \n \r \t \xHH, and what the mode adds
// as \\ and \": a text never spans lines nor reaches a terminal as a control.
std::string EscapeText(std::string_view text, Escape mode = Escape::kQuotesAndBackslashes);
// The same, appended to out.
void AppendEscaped(std::string& out, std::string_view text, Escape mode);

// The header lines and one line per item, depth first, two spaces per level;
// false when the next line would have taken the output past maxOutput bytes
// (the lines before it are written).
bool WriteLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items, TextOutput& out,
                       std::uint64_t maxOutput = UINT64_MAX);
std::string FormatLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items);

// "error 0xXXXXXXXX" and the description of the thread's error information.
std::string FormatLoadFailure(HRESULT code);

}  // namespace tessel::cli
