// How the steps after a load grow with the size of the result: building the
// nodes, the filter pass, expanding, UpdateView, a click on a row and the
// text export of the whole tree.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/commands/show_result.h"
#include "generated_results.h"
#include "tree/tree_rows.h"
#include "tree/visibility.h"

namespace tessel::bench {
namespace {

constexpr long kSmallest = 10000;
constexpr long kLargest = 3000000;

// A view of the generated result of state.range(0) elements, with rows in
// trees of a control's size or (windowed false) nodes alone; null after
// SkipWithError.
std::unique_ptr<DiffView> ShownView(benchmark::State& state, bool windowed) {
    const std::string file = GeneratedResult(state.range(0));
    if (file.empty()) {
        state.SkipWithError("no generated result");
        return nullptr;
    }
    auto view = std::make_unique<DiffView>();
    const HRESULT shown = windowed ? cli::ShowResult(*view, file, cli::ViewOptions{}) : view->DisplayDifferences(file);
    if (FAILED(shown) || view->rootNode() == nullptr) {
        state.SkipWithError("the result did not show");
        return nullptr;
    }
    // The tool's trees are as tall as all their rows; a host's are a page.
    if (windowed) {
        for (TreeView* tree : {view->sourceTree(), view->changeTree()}) tree->SetBounds(0, 0, 400, 600);
    }
    return view;
}

// The middle of a row's label, where a click selects it.
std::optional<POINT> LabelPoint(const TreeView& tree, HTREEITEM row) {
    const std::optional<WindowRect> text = tree.ItemRect(row, true);
    if (!text) return std::nullopt;
    return POINT{text->x + text->width / 2, text->y + text->height / 2};
}

// The nodes built from the loaded items, without rows.
void Build(benchmark::State& state) {
    const auto view = ShownView(state, false);
    if (!view) return;
    for (auto _ : state) {
        if (FAILED(view->Rebuild())) return state.SkipWithError("the build failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Build)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// The filter pass over the nodes of a shown tree, equal elements shown and
// hidden in turn.
void Filter(benchmark::State& state) {
    const auto view = ShownView(state, true);
    if (!view) return;
    FilterFlags flags;
    for (auto _ : state) {
        flags.showEqual = !flags.showEqual;
        ApplyFilters(*view->rootNode(), flags);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Filter)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// Every shown row of both trees expanded, from the expansion after a load.
void Expand(benchmark::State& state) {
    const auto view = ShownView(state, true);
    if (!view) return;
    for (auto _ : state) {
        state.PauseTiming();
        const HRESULT rebuilt = view->Rebuild();
        state.ResumeTiming();
        if (FAILED(rebuilt)) return state.SkipWithError("the rebuild failed");
        ExpandAll(*view->rootNode());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Expand)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// UpdateView after a filter changed: removed elements hidden and shown in turn.
void UpdateView(benchmark::State& state) {
    const auto view = ShownView(state, true);
    if (!view) return;
    for (auto _ : state) {
        view->filters.showRemoved = !view->filters.showRemoved;
        if (FAILED(view->UpdateView())) return state.SkipWithError("UpdateView failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(UpdateView)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// A click on a row of the source tree, which selects and marks its node and
// everything below it: the root (the whole tree) and a row further down in
// turn.
void Click(benchmark::State& state) {
    const auto view = ShownView(state, true);
    if (!view) return;
    TreeView& tree = *view->sourceTree();
    const std::vector<VisibleRow> rows = VisibleRows(tree);
    const std::optional<POINT> root = LabelPoint(tree, rows.front().row);
    const std::optional<POINT> other = LabelPoint(tree, rows[std::min<std::size_t>(rows.size() - 1, 20)].row);
    if (!root || !other) return state.SkipWithError("no row to click");
    bool onRoot = false;
    for (auto _ : state) {
        onRoot = !onRoot;
        tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, onRoot ? *root : *other);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Click)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// The text of the selected root with both labels and every node below it;
// N is the length of the text.
void SelectedText(benchmark::State& state) {
    const auto view = ShownView(state, true);
    if (!view) return;
    TreeView& tree = *view->sourceTree();
    const std::optional<POINT> root = LabelPoint(tree, VisibleRows(tree).front().row);
    if (!root) return state.SkipWithError("no root row");
    tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, *root);
    const TextExportOptions options{.source = true, .change = true, .children = true};
    std::size_t length = 0;
    for (auto _ : state) {
        const std::optional<std::string> text = view->SelectedText(options);
        if (!text) return state.SkipWithError("no text");
        length = text->size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
    state.SetComplexityN(static_cast<int64_t>(length));
}
BENCHMARK(SelectedText)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace tessel::bench
