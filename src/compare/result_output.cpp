/*
 * Escapes text into a block and passes it to the sink when it is full. A failed write is
 * remembered, and later blocks are dropped.
 */
#include "compare/result_output.h"

namespace tessel::compare {

// Copies plain runs whole. The default case writes a CR, so special may hold only characters of
// this switch.
void ResultOutput::Escaped(std::string_view text, std::string_view special) {
    while (!text.empty()) {
        const std::size_t next = text.find_first_of(special);
        block_.append(text.substr(0, next));
        if (next == std::string_view::npos) break;
        switch (text[next]) {
        case '&': block_ += "&amp;"; break;
        case '<': block_ += "&lt;"; break;
        case '>': block_ += "&gt;"; break;
        case '"': block_ += "&quot;"; break;
        case '\t': block_ += "&#9;"; break;
        case '\n': block_ += "&#10;"; break;
        default: block_ += "&#13;"; break;
        }
        text.remove_prefix(next + 1);
    }
    if (block_.size() >= kBlockSize) Flush();
}

void ResultOutput::Text(std::string_view text) { Escaped(text, std::string_view("&<>\r", 4)); }

// A parser turns literal tabs and line ends in attributes into blanks; references survive.
void ResultOutput::AttributeValue(std::string_view text) { Escaped(text, std::string_view("&<>\"\t\n\r", 7)); }

void ResultOutput::Attribute(std::string_view name, std::string_view value) {
    block_ += ' ';
    block_.append(name);
    block_ += "=\"";
    AttributeValue(value);
    block_ += '"';
}

bool ResultOutput::Flush() {
    if (!block_.empty() && !failed_ && !sink_(block_)) failed_ = true;
    // Cleared even after a failure, so memory stays bounded.
    block_.clear();
    return !failed_;
}

}  // namespace tessel::compare
