// A script line's tokens bound to the VARIANTs of one automation call: [in]
// values parsed by their parameter's kind, [out] places of the host's own
// (or null, as written), each owned here until the call's output is printed.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cli/script/script_methods.h"
#include "cli/script/script_tokens.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/variant.h"

namespace tessel::cli {

// An [out] VARIANT_BOOL starts as this, so that one the method left alone shows as unset.
inline constexpr VARIANT_BOOL kUnsetBool = 0x5A5A;

struct BoundArguments {
    // Where the by-reference values point: deques, so that a place stays put.
    std::deque<Bstr> strings;
    std::deque<VARIANT_BOOL> bools;
    std::deque<ComPtr<IDispatch>> objects;
    // One per parameter, in declaration order; an [out, retval] not written
    // as null stays empty and comes back as the call's result.
    std::vector<UniqueVariant> values;
    std::vector<bool> passedNull;
};

// Binds tokens to method's parameters; an empty answer, or why they do not
// fit. A fileName is taken relative to folder.
std::string BindArguments(const ScriptMethod& method, const std::vector<Token>& tokens, const std::string& folder,
                          BoundArguments& bound);

}  // namespace tessel::cli
