// The rules a headless tree view keeps about its rows, checked in debug
// builds after every change a message makes, through what the view answers
// as any caller asks it: the links between rows, the shown rows and their
// count, the caret and the first visible row.
#pragma once

#include <memory_resource>

#include "platform/windows/native/headless_tree_view.h"

namespace tessel {

// The first rule the view breaks, in words; null when it keeps them all.
// The walk takes its memory from memory alone.
const char* BrokenTreeViewRule(const HeadlessTreeView& view, std::pmr::memory_resource& memory);

// In a debug build, stops the program with the rule the view broke; in a
// release build it checks nothing.
void CheckTreeViewRules(const HeadlessTreeView& view);

}  // namespace tessel
