// What the decisions on the comparison's result take from each file: the
// one rule that the merged text and the check of its references share.
#pragma once

#include "com/merge_result_interface.h"
#include "result/diff_result_item.h"

namespace tessel::merge {

enum class Side { kMaster, kModified };

// The item's decision; keep when it has none.
MergeObjectState StateOf(const DiffResultItem& item);

// Whether the state takes the element's own version on side: the master's
// unless it is overwritten, the modified one unless it is kept; a mixed
// state has content of both.
bool OwnSide(MergeObjectState state, Side side);

// Whether the state takes a changed value, attribute or name from the
// modified file: overwritten, or mixed on the way to being overwritten.
bool TakesModified(MergeObjectState state);

// Whether an element of one side only stands in the merged file: when it or
// anything below it is decided for that side.
bool Present(const DiffResultItem& item, Side side);

}  // namespace tessel::merge
