/*
 * Turns a script line's tokens into the VARIANTs of one automation call, walking the method's
 * parameters in declaration order beside the tokens. BindArguments sends an [in] token to BindIn
 * and gives an [out] parameter a place, or a null pointer, from OutPlace. Storage behind the
 * by-reference values lives in the BoundArguments, which therefore has to outlive the call and the
 * printing of its results. An error text ends the walk and leaves the BoundArguments partly
 * filled, fit only to be dropped.
 */
#include "cli/script/script_arguments.h"

#include "cli/script/script_command.h"

namespace tessel::cli {
namespace {

// Only the bare word counts: null in quotes is a string of four letters.
bool IsNull(const Token& token) { return !token.quoted && token.text == "null"; }

// The VARIANT borrows place. VariantClear frees nothing behind VT_BYREF, so the storage stays with
// its owner.
UniqueVariant ByReference(VARTYPE type, void* place) {
    UniqueVariant value;
    value.Get().vt = static_cast<VARTYPE>(VT_BYREF | type);
    value.Get().byref = place;
    return value;
}

// The place the host passes for an [out] argument, null when written as null.
UniqueVariant OutPlace(ParameterType type, bool isNull, BoundArguments& bound) {
    switch (type) {
        case ParameterType::kOutString: return ByReference(VT_BSTR, isNull ? nullptr : bound.strings.emplace_back().Put());
        case ParameterType::kOutBool: return ByReference(VT_BOOL, isNull ? nullptr : &bound.bools.emplace_back(kUnsetBool));
        default: return ByReference(VT_DISPATCH, isNull ? nullptr : bound.objects.emplace_back().Put());
    }
}

// A number, or the name of one of the parameter's enumerators.
bool NumberOf(const ScriptParameter& parameter, const Token& token, long& number) {
    for (const auto& [enumerator, value] : parameter.enumerators) {
        if (!token.quoted && token.text == enumerator) {
            number = value;
            return true;
        }
    }
    return ParseNumber(token, number);
}

std::string BindIn(const ScriptParameter& parameter, const Token& token, const std::string& folder,
                   BoundArguments& bound) {
    const bool isNull = IsNull(token);
    if (parameter.type == ParameterType::kString || parameter.type == ParameterType::kStringRef) {
        if (!isNull && !token.quoted) return std::string("expected a string for ") + parameter.name;
        std::string argument = token.text;
        if (std::string_view(parameter.name) == "fileName" && !isNull) argument = InFolder(folder, argument);
        Bstr made = isNull ? Bstr() : Bstr(argument);
        if (parameter.type == ParameterType::kString) {
            bound.values.push_back(VariantOfBstr(std::move(made)));
        } else {
            BSTR* place = nullptr;
            // A written null gives a VT_BYREF | VT_BSTR without an address, not the address of a
            // null BSTR. Otherwise Detach moves the string into the deque's slot, which leaves it
            // one owner.
            if (!isNull) *(place = bound.strings.emplace_back().Put()) = made.Detach();
            bound.values.push_back(ByReference(VT_BSTR, place));
        }
        return {};
    }
    long number = 0;
    if (!NumberOf(parameter, token, number)) return std::string("expected a number for ") + parameter.name;
    if (parameter.type == ParameterType::kBool) {
        // VARIANT_BOOL has 16 bits, so 40000 would turn into -25536 in the cast. A value such as 2
        // goes through unchanged.
        if (number < -32768 || number > 32767) return std::string("out of range for ") + parameter.name;
        bound.values.push_back(VariantOfBool(static_cast<VARIANT_BOOL>(number)));
    } else {
        bound.values.push_back(VariantOfLong(static_cast<LONG>(number)));
    }
    return {};
}

}  // namespace

std::string BindArguments(const ScriptMethod& method, const std::vector<Token>& tokens, const std::string& folder,
                          BoundArguments& bound) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < method.parameters.size(); ++i) {
        const ScriptParameter& parameter = method.parameters[i];
        // An [out] parameter looks at the next token but takes it only if it is null. With one
        // [in] and one [out] parameter, "5" gets the host's place, "5 null" a null pointer, and "5
        // 7" an error.
        const Token* token = next < tokens.size() ? &tokens[next] : nullptr;
        const bool isNull = token != nullptr && IsNull(*token);
        bound.passedNull.push_back(isNull);
        if (!IsOut(parameter.type)) {
            if (token == nullptr) return std::string("missing ") + parameter.name;
            ++next;
            if (std::string error = BindIn(parameter, *token, folder, bound); !error.empty()) return error;
            continue;
        }
        // An [out] argument is written only as null; otherwise the host
        // passes a place of its own.
        if (token != nullptr && !isNull) return std::string("expected null or nothing for ") + parameter.name;
        if (token != nullptr) ++next;
        const bool retval = method.retval && i + 1 == method.parameters.size();
        bound.values.push_back(retval && !isNull ? UniqueVariant() : OutPlace(parameter.type, isNull, bound));
    }
    if (next < tokens.size()) return "too many arguments";
    return {};
}

}  // namespace tessel::cli
