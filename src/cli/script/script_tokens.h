// The words of a script line: blank-separated, a double-quoted string with
// the escapes of "tessel check" being one word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessel::cli {

struct Token {
    std::string text;
    bool quoted = false;
};

bool IsBlank(char c);
// Splits text into tokens; empty answer, or why the text cannot be split.
std::string Tokenize(std::string_view text, std::vector<Token>& tokens);
// A decimal number, fitting a long, that is the whole of an unquoted token.
bool ParseNumber(const Token& token, long& value);

}  // namespace tessel::cli
