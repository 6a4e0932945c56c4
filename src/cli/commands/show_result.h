// A loaded result shown in a view as the viewer shows it after a load:
// built, filtered and expanded, with the tool's own presentation settings.
#pragma once

#include <optional>
#include <string>

#include "control/diff_view.h"

namespace tessel::cli {

struct ViewOptions {
    FilterFlags filters;
    RuleSet rules;
    bool developmentSession = false;
    // A decision for the whole tree, made after the load (in a development
    // session only, as in the control).
    std::optional<MergeObjectState> decideAll;
    bool expandAll = false;
    // Where the phases go: window, the view's, decisions, layout; null for nowhere.
    PhaseClock* phases = nullptr;
};

// Opens the view's window, displays the file and lays both trees out so that
// every row shows unscrolled. A failure code leaves the thread's error
// information as the loader set it; E_FAIL when no window can be made.
HRESULT ShowResult(DiffView& view, const std::string& fileName, const ViewOptions& options);

}  // namespace tessel::cli
