// The difference elements of two AUTOSAR trees, written while they are
// found: one walk over the matched pairs with an explicit stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compare/autosar_tree.h"
#include "compare/difference_counts.h"
#include "compare/result_output.h"

namespace tessel::compare {

// Which equal elements the result carries.
enum class EqualMode {
    kAll,      // every equal element with its whole content
    kContext,  // around each change kContextSiblings equal siblings each side; an equal object by name only
    kNone,     // none
};

// In kContext, how many equal siblings stand at most before and after each
// sibling that differs: one change among very many equal elements stays a
// small result.
inline constexpr std::size_t kContextSiblings = 3;

struct DifferenceOptions {
    bool useUuid = false;
    bool numeric = false;
    EqualMode equal = EqualMode::kContext;
};

// Writes CHANGED for the two document elements, at depth 1, with everything
// that differs below them, counted on counts when given. The trees must
// differ.
void WriteChanged(const AutosarTree& master, const AutosarTree& modified, const DifferenceOptions& options,
                  ResultOutput& out, DifferenceCounts* counts = nullptr);

// Writes the modified tree as EQUAL, as options.equal says, at depth 1.
void WriteEqual(const AutosarTree& modified, const DifferenceOptions& options, ResultOutput& out);

}  // namespace tessel::compare
