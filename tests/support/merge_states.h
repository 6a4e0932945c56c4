// Reading a merge result as a host does: through INodeMergeResult alone.
#pragma once

#include <string>

#include "com/merge_result_interface.h"

namespace tessel::test {

// Every merge-result object the host can reach from root, depth first, as
// "<name>=<state> " (the type where the name is empty; the states keep,
// overwrite, merge, import and loaded).
std::string HostStates(INodeMergeResult* root);

}  // namespace tessel::test
