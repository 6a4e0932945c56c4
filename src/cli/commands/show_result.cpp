#include "cli/commands/show_result.h"

#include "tree/tree_rows.h"

namespace tessel::cli {

namespace {
// The tool prints every row, so its trees are made wide and tall, and scrolled
// to the top: what it prints depends on neither fonts nor scroll bars.
constexpr int kTreeWidth = 4096;
constexpr int kTreeHeight = 32000;
}  // namespace

HRESULT ShowResult(DiffView& view, const std::string& fileName, const ViewOptions& options) {
    PhaseScope phase(options.phases, "window");
    if (!view.OpenWindow(HostWindow::Create())) return E_FAIL;
    phase.Next({});
    view.filters = options.filters;
    view.rules = options.rules;
    view.developmentSession = options.developmentSession;
    view.phaseClock = options.phases;
    const HRESULT result = view.DisplayDifferences(fileName);
    view.phaseClock = nullptr;
    if (FAILED(result)) return result;
    if (options.decideAll) {
        phase.Next("decisions");
        view.DecideAll(*options.decideAll);
    }
    phase.Next("expansion");
    if (view.rootNode() != nullptr && options.expandAll) ExpandAll(*view.rootNode());
    // Grown only now: while the rows were expanded, the small page kept the
    // views' scrolling cheap.
    phase.Next("layout");
    for (TreeView* tree : {view.sourceTree(), view.changeTree()}) {
        tree->SetBounds(0, 0, kTreeWidth, kTreeHeight);
        tree->ScrollTo(SB_VERT, 0);
        tree->ScrollTo(SB_HORZ, 0);
    }
    return S_OK;
}

}  // namespace tessel::cli
