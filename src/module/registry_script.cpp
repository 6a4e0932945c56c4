/*
 * Reads registry script text into a flat list of entries in two passes. Tokenize splits the text
 * into tokens and fills in the replacements; Parse then walks the tokens with the cursor next_,
 * keeping a stack of open blocks from which each entry takes its root, path and depth. Tokenize
 * must finish first, since Parse holds references into tokens_, which must not grow meanwhile. The
 * first mistake stops either pass: Fail writes the line and the reason to the caller's error
 * string, and its false travels up to ParseRegistryScript.
 */
#include "module/registry_script.h"

#include <cstdlib>

namespace tessel {
namespace {

struct Token {
    std::string text;
    bool literal = false;  // quoted or replaced: never a word of the language
    // Where the token starts, even when a quoted text runs over several lines.
    int line = 1;
};

// Folds just the ASCII letters, so the result does not depend on the locale.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// An unquoted word of the language itself: a brace, "=" or a keyword.
bool IsWord(const Token& token, std::string_view word) { return !token.literal && SameWord(token.text, word); }
// Whole tokens are compared, so a key name such as {1234} is not taken for a brace.
bool IsStructural(const Token& token) { return IsWord(token, "{") || IsWord(token, "}") || IsWord(token, "="); }

std::optional<RegistryRoot> RootNamed(std::string_view name) {
    if (SameWord(name, "HKCR") || SameWord(name, "HKEY_CLASSES_ROOT")) return RegistryRoot::ClassesRoot;
    if (SameWord(name, "HKLM") || SameWord(name, "HKEY_LOCAL_MACHINE")) return RegistryRoot::LocalMachine;
    if (SameWord(name, "HKCU") || SameWord(name, "HKEY_CURRENT_USER")) return RegistryRoot::CurrentUser;
    return std::nullopt;
}

std::optional<DWORD> DwordFrom(const std::string& text) {
    // A bare 0x is too short to count as hex and then fails the decimal digit check on its x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // At most ten digits keep strtoull from overflowing: 0xFFFFFFFFFF and 9999999999 both fit in
    // 64 bits, and the range check below turns them away. Leading zeros count too, so 00000000001
    // is refused.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return std::nullopt;
    // The base is given outright, so 010 reads as ten and not as octal.
    const unsigned long long number = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (number > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(number);
}

class Parser {
public:
    Parser(std::span<const Replacement> replacements, std::string& error)
        : replacements_(replacements), error_(error) {}

    bool Tokenize(std::string_view script);
    bool Parse(std::vector<ScriptEntry>& entries);

private:
    struct Block {
        RegistryRoot root;
        std::string path;
    };

    bool Fail(int line, std::string why) {
        error_ = "line " + std::to_string(line) + ": " + std::move(why);
        return false;
    }
    bool Replace(std::string_view raw, int line, std::string& text);
    bool AtEnd() const { return next_ >= tokens_.size(); }
    int LastLine() const { return tokens_.empty() ? 1 : tokens_.back().line; }
    // The next token, or a failure at the end of the script.
    const Token* Take(std::string_view expected);
    bool TakeName(std::string_view what, std::string& name);
    bool TakeValue(std::optional<RegistryValue>& value);
    bool NextIs(std::string_view word) const { return !AtEnd() && IsWord(tokens_[next_], word); }

    std::span<const Replacement> replacements_;
    std::string& error_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

// Copies raw into text, putting a value in place of each %name% and a single % for %%. An inserted
// value is not scanned again, so a percent sign inside a module path stays as it is.
bool Parser::Replace(std::string_view raw, int line, std::string& text) {
    text.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            text += raw[i];
            continue;
        }
        const std::size_t close = raw.find('%', i + 1);
        if (close == std::string_view::npos) return Fail(line, "a replacement without its closing %");
        const std::string_view name = raw.substr(i + 1, close - i - 1);
        i = close;
        if (name.empty()) {
            text += '%';
            continue;
        }
        // Names match regardless of case, and the first match counts, which gives earlier
        // replacements precedence over later ones.
        const Replacement* found = nullptr;
        for (const Replacement& replacement : replacements_)
            if (!found && SameWord(replacement.name, name)) found = &replacement;
        if (!found) return Fail(line, "unknown replacement %" + std::string(name) + "%");
        text += found->value;
    }
    return true;
}

bool Parser::Tokenize(std::string_view script) {
    int line = 1;
    std::size_t i = 0;
    while (i < script.size()) {
        if (IsBlank(script[i])) {
            if (script[i] == '\n') ++line;
            ++i;
            continue;
        }
        Token token;
        token.line = line;
        const std::size_t start = i;
        std::string raw;
        // A quote opens a quoted text just at the start of a token. Inside, two quotes stand for
        // one, so 'it''s' gives it's; a single quote ends the token even when no blank follows.
        if (script[i] == '\'') {
            for (++i;; ++i) {
                if (i >= script.size()) return Fail(token.line, "a quoted text without its closing quote");
                if (script[i] == '\'') {
                    if (i + 1 < script.size() && script[i + 1] == '\'') {
                        raw += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (script[i] == '\n') ++line;
                raw += script[i];
            }
        } else {
            while (i < script.size() && !IsBlank(script[i])) raw += script[i++];
        }
        // Judged on the text before replacement, so a quoted brace, or one that a replacement
        // brings in, is data and cannot close a block. The splitting is done by now as well, so a
        // value with blanks in it stays one token.
        token.literal = script[start] == '\'' || raw.find('%') != std::string::npos;
        if (!Replace(raw, token.line, token.text)) return false;
        tokens_.push_back(std::move(token));
    }
    return true;
}

const Token* Parser::Take(std::string_view expected) {
    if (AtEnd()) {
        Fail(LastLine(), "the script ends where " + std::string(expected) + " should follow");
        return nullptr;
    }
    return &tokens_[next_++];
}

bool Parser::TakeName(std::string_view what, std::string& name) {
    const Token* token = Take(what);
    if (!token) return false;
    // A quoted brace or = passes as a name, being literal, while an empty name is refused even
    // when quoted.
    if (IsStructural(*token)) return Fail(token->line, std::string(what) + " expected, found " + token->text);
    if (token->text.empty()) return Fail(token->line, "an empty " + std::string(what));
    name = token->text;
    return true;
}

// Reads a type word and the value after it. The type must stand unquoted: s keeps the text as it
// is, even when empty, and d needs a number that DwordFrom accepts.
bool Parser::TakeValue(std::optional<RegistryValue>& value) {
    const Token* type = Take("a value type");
    if (!type) return false;
    const bool isString = IsWord(*type, "s");
    if (!isString && !IsWord(*type, "d")) return Fail(type->line, "unknown value type " + type->text);
    const Token* text = Take("a value");
    if (!text) return false;
    if (IsStructural(*text)) return Fail(text->line, "a value expected, found " + text->text);
    if (isString) {
        value = text->text;
        return true;
    }
    const std::optional<DWORD> number = DwordFrom(text->text);
    if (!number) return Fail(text->line, "not a number: " + text->text);
    value = *number;
    return true;
}

bool Parser::Parse(std::vector<ScriptEntry>& entries) {
    // The bottom block is the root, with an empty path, so a key directly in it has depth 1. In
    // HKCR { A { val B = s 'x' } } the key A gets depth 1 and path A, and the value B gets depth 2
    // with A as its keyPath.
    std::vector<Block> open;
    while (!AtEnd()) {
        const Token& token = tokens_[next_++];
        if (open.empty()) {
            const std::optional<RegistryRoot> root = RootNamed(token.text);
            if (!root || IsStructural(token)) return Fail(token.line, "unknown root " + token.text);
            if (!NextIs("{")) return Fail(token.line, "{ expected after " + token.text);
            ++next_;
            open.push_back({*root, {}});
            continue;
        }
        if (IsWord(token, "}")) {
            open.pop_back();
            continue;
        }
        ScriptEntry entry;
        entry.root = open.back().root;
        entry.depth = static_cast<int>(open.size());
        // Keywords are tried before key names, so a key that is itself called val or Delete has to
        // be quoted in the script.
        if (IsWord(token, "val")) {
            entry.isValue = true;
            entry.keyPath = open.back().path;
            if (!TakeName("a value name", entry.valueName)) return false;
            if (!NextIs("=")) return Fail(token.line, "= expected after val " + entry.valueName);
            ++next_;
            if (!TakeValue(entry.value)) return false;
            entries.push_back(std::move(entry));
            continue;
        }
        std::string name;
        if (IsWord(token, "NoRemove"))
            entry.mark = KeyMark::NoRemove;
        else if (IsWord(token, "ForceRemove"))
            entry.mark = KeyMark::ForceRemove;
        else if (IsWord(token, "Delete"))
            entry.mark = KeyMark::Delete;
        if (entry.mark != KeyMark::None) {
            if (!TakeName("a key name", name)) return false;
        } else if (IsStructural(token)) {
            return Fail(token.line, "a key name expected, found " + token.text);
        } else if (token.text.empty()) {
            return Fail(token.line, "an empty key name");
        } else {
            name = token.text;
        }
        entry.keyPath = open.back().path.empty() ? name : open.back().path + '\\' + name;
        // Here = sets the default value of the key itself; it may be followed by a block, so both
        // can be present.
        if (NextIs("=")) {
            ++next_;
            if (!TakeValue(entry.value)) return false;
        }
        // The path is copied to the stack before entry is moved from below. The entry also joins
        // the list before its block is read, which gives the parent-first order that skipping by
        // depth relies on.
        if (NextIs("{")) {
            ++next_;
            open.push_back({entry.root, entry.keyPath});
        }
        entries.push_back(std::move(entry));
    }
    if (!open.empty()) return Fail(LastLine(), "the script ends inside a block: } expected");
    return true;
}

}  // namespace

HRESULT ParseRegistryScript(std::string_view script, std::span<const Replacement> replacements,
                            std::vector<ScriptEntry>& entries, std::string& error) {
    entries.clear();
    error.clear();
    Parser parser(replacements, error);
    // Filled apart from the caller's list, so after a failure entries is empty rather than half
    // filled, and error tells why.
    std::vector<ScriptEntry> parsed;
    if (!parser.Tokenize(script) || !parser.Parse(parsed)) return DISP_E_EXCEPTION;
    entries = std::move(parsed);
    return S_OK;
}

}  // namespace tessel
