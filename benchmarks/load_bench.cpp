// How loading a result and showing it as the control does after a load grow
// with its size.
#include <benchmark/benchmark.h>

#include "cli/commands/show_result.h"
#include "generated_results.h"
#include "result/diff_result_loader.h"

namespace tessel::bench {
namespace {

// From small to the largest results a host is expected to show.
constexpr long kSmallest = 10000;
constexpr long kLargest = 3000000;

// Reading and validating the file into items.
void Load(benchmark::State& state) {
    const std::string file = GeneratedResult(state.range(0));
    if (file.empty()) return state.SkipWithError("no generated result");
    for (auto _ : state) {
        DiffResultItemList items;
        DiffResultLoader loader(ControlErrorSource());
        if (FAILED(loader.Load(file, &items))) return state.SkipWithError("the load failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Load)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

// DisplayDifferences into a window: load, items, nodes, filters, rows and
// the first expansion, as `tessel view` does before it prints.
void DisplayDifferences(benchmark::State& state) {
    const std::string file = GeneratedResult(state.range(0));
    if (file.empty()) return state.SkipWithError("no generated result");
    for (auto _ : state) {
        DiffView view;
        if (FAILED(cli::ShowResult(view, file, cli::ViewOptions{}))) return state.SkipWithError("the view failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DisplayDifferences)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace tessel::bench
