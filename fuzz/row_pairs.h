// The invariant the fuzz targets check after every step: the rows of the
// two trees exist in pairs. Every row of the source tree has its pair at the
// same place of the change tree, both showing the same shown node, open or
// closed alike, and a node has rows in both trees or in neither.
#pragma once

#include "control/diff_view.h"

namespace tessel::fuzz {

// Aborts with a description of the first broken pair, so that the fuzzer
// keeps the input that broke it.
void CheckRowPairs(const DiffView& view);

}  // namespace tessel::fuzz
