// How every output of the tool writes outside text: escaped, so that a
// text never spans lines nor reaches a terminal as a control, and read back
// as "tessel check" and the script host read their quoted strings.
#pragma once

#include <string>
#include <string_view>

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

// A quoted text: in double quotes, with \\ and \" escaped too.
std::string QuotedText(std::string_view text);
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace tessel::cli
