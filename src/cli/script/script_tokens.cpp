/*
 * Splits a script line into tokens and reads a token as a decimal number. Tokenize moves one index
 * from left to right, and each pass of its outer loop skips blanks and takes one bare or quoted
 * word. The quoted flag stays with the token, so ParseNumber can refuse "5" in quotes while
 * accepting a bare 5.
 */
#include "cli/script/script_tokens.h"

#include <charconv>

namespace tessel::cli {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Tokens are appended without clearing the vector, and those found before an error stay in it.
std::string Tokenize(std::string_view text, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i == text.size()) return {};
        Token token;
        // Only a leading quote opens a string: ab"c is one bare word.
        if (text[i] != '"') {
            while (i < text.size() && !IsBlank(text[i])) token.text += text[i++];
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        for (++i;; ++i) {
            if (i == text.size()) return "unterminated string";
            const char c = text[i];
            if (c == '"') break;
            if (c != '\\') {
                token.text += c;
                continue;
            }
            if (++i == text.size()) return "unterminated string";
            switch (text[i]) {
                case '\\': token.text += '\\'; break;
                case '"': token.text += '"'; break;
                case 'n': token.text += '\n'; break;
                case 'r': token.text += '\r'; break;
                case 't': token.text += '\t'; break;
                case 'x': {
                    // A digit past the end counts as -1, like a bad one. With both present, \x41
                    // gives 4 * 16 + 1 = 65, the letter A.
                    const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                    const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                    if (high < 0 || low < 0) return "bad escape \\x";
                    token.text += static_cast<char>(high * 16 + low);
                    // This stops on the second digit, and the loop's own step moves past it.
                    i += 2;
                    break;
                }
                default: return std::string("bad escape \\") + text[i];
            }
        }
        ++i;
        if (i < text.size() && !IsBlank(text[i])) return "a string must be followed by a blank";
        tokens.push_back(std::move(token));
    }
}

// A number that does not fit a long (32 bits on Windows) is no number,
// rather than the largest one.
bool ParseNumber(const Token& token, long& value) {
    if (token.quoted || token.text.empty()) return false;
    const char* end = token.text.data() + token.text.size();
    const auto [stop, error] = std::from_chars(token.text.data(), end, value);
    // Trailing characters fail the test, but value has been written by then: 12ab leaves 12 in it.
    return error == std::errc() && stop == end;
}

}  // namespace tessel::cli
