// The script language of the registrar: root blocks (HKCR, HKLM, HKCU or
// their long names) holding keys in nested braces, each key optionally
// marked NoRemove, ForceRemove or Delete and given a default value
// ("= s 'text'" or "= d 'number'"); "val Name = s 'text'" sets a named value
// of the key whose braces hold it. Names and texts are single words or
// quoted with '...', where '' stands for one quote. Keywords, roots and
// value types match whatever their case; tokens are separated by blanks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/com.h"
#include "platform/system/registry.h"

namespace tessel {

// %NAME% in a script stands for value; names match whatever their case.
struct Replacement {
    std::string_view name;
    std::string_view value;
};

enum class KeyMark {
    None,         // created on registration, removed with everything below it on unregistration
    NoRemove,     // kept on unregistration; what the script has below it is still removed
    ForceRemove,  // removed with everything below it before it is written, and on unregistration
    Delete,       // removed with everything below it on registration, left alone on unregistration
};

// One key or named value of a script, in the script's order.
struct ScriptEntry {
    RegistryRoot root = RegistryRoot::ClassesRoot;
    std::string keyPath;                 // the key; for a named value, the key that holds it
    int depth = 0;                       // blocks open around it, its root's counted
    bool isValue = false;                // a named value, else a key
    KeyMark mark = KeyMark::None;        // keys only
    std::string valueName;               // named values only
    std::optional<RegistryValue> value;  // the key's default value, or the named value
};

// Parses the whole script, with every %NAME% replaced (%% is one percent
// sign); a replacement's value is taken as it is, never read as script.
// A malformed script answers DISP_E_EXCEPTION, as the system's registrar
// does, with why and where in error, and leaves entries empty.
HRESULT ParseRegistryScript(std::string_view script, std::span<const Replacement> replacements,
                            std::vector<ScriptEntry>& entries, std::string& error);

}  // namespace tessel
