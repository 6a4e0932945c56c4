#include "cli/output/escape.h"

#include <array>
#include <cstdio>

namespace tessel::cli {
namespace {

// The bytes that never need an escape.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x100; ++byte) plain[byte] = byte != 0x7F && byte != '\\' && byte != '"' && byte != 0xC2;
    return plain;
}();

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, Escape mode) {
    // Plain bytes go over in runs: escapes are rare, and a large result
    // writes hundreds of megabytes of texts.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && kPlainBytes[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text, i, run - i);
        if (run == text.size()) return;
        i = run;
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // The C1 controls U+0080 to U+009F act on terminals too (U+009B
        // starts an escape sequence): both bytes are escaped.
        if (byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            char escaped[9];
            std::snprintf(escaped, sizeof escaped, "\\xC2\\x%02X", static_cast<unsigned char>(text[i + 1]));
            out += escaped;
            i += 2;
            continue;
        }
        switch (c) {
            case '\\': out += mode == Escape::kControlOnly ? "\\" : "\\\\"; break;
            case '"': out += mode == Escape::kQuotesAndBackslashes ? "\\\"" : "\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
        ++i;
    }
}

std::string EscapeText(std::string_view text, Escape mode) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, mode);
    return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendEscaped(out, text, Escape::kQuotesAndBackslashes);
    out += '"';
}

std::string QuotedText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

}  // namespace tessel::cli
