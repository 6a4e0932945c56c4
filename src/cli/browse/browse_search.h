// The label search of "tessel browse": the next row, in display order, whose
// label holds a text, wherever it lies below collapsed rows.
#pragma once

#include <string_view>

#include "platform/windows/tree_view.h"

namespace tessel::cli {

// The first matching row after from (null: from the top), round to the top
// and back to from itself; case-insensitive in ASCII. A collapsed row is
// expanded on the way only when a row below it matches, as a user opens it,
// so that the rows on the way are in the tree (the tree may insert the rows
// below a row only once it is opened); to see whether one does, the search
// opens the closed rows below it and closes them again, reading nothing but
// the tree. Null when nothing matches.
HTREEITEM FindLabel(TreeView& tree, HTREEITEM from, std::string_view text);

}  // namespace tessel::cli
