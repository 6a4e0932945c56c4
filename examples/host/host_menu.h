// The main window's menu: its command identifiers and the menu bar.
#pragma once

#include <windows.h>

namespace host {

enum Command : UINT {
    kOpen = 100,
    kClear,
    kExit,
    kShowChanges = 200,
    kShowAdded,
    kShowRemoved,
    kShowEqual,
    kShowParentPathChanges,
    kDecisionColours,
    kDevelopmentSession = 300,
    kKeepAll,
    kOverwriteAll,
    kKeepSelected,
    kOverwriteSelected,
    kShowMergeResult,
    kCopySelectedText,
};

// File, View and Merge; the window owns the menu once it is set.
HMENU CreateHostMenu();

}  // namespace host
