// How loading and showing a result grows with its size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/show_result.h"
#include "result/diff_result_loader.h"

namespace {

// A result with `components` changed component types, each with a changed
// port, an added port and equal attributes, in one package.
std::string GenerateResult(int components) {
    // The component count is part of the name, so each size has a file of its own: 100 gives
    // tessel-bench-100.xml.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tessel-bench-" + std::to_string(components) + ".xml");
    if (std::filesystem::exists(path)) return path.string();
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<RESULT><MASTER-FILE file=\"a\"/><MODIFIED-FILE file=\"b\"/>"
           "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"P\">"
           "<CHANGED type=\"ELEMENTS\">\n";
    // The interface number differs from old to new value, which makes the reference a change: i =
    // 0 gives Swc0 with /P/If0 as old and /P/If1 as new.
    for (int i = 0; i < components; ++i) {
        out << "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc" << i << "\"><CHANGED type=\"PORTS\">"
            << "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\"><CHANGED type=\"REQUIRED-INTERFACE-TREF\">"
            << "<OLD>/P/If" << i << "</OLD><NEW>/P/If" << i + 1 << "</NEW></CHANGED></CHANGED>"
            << "<ADDED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\"><ADDED type=\"PROVIDED-INTERFACE-TREF\"><NEW>/P/X</NEW>"
            << "</ADDED></ADDED></CHANGED><EQUAL type=\"CATEGORY\"><VALUE>APPLICATION</VALUE></EQUAL></CHANGED>\n";
    }
    // Closes the four wrappers opened before the loop, from ELEMENTS out to AUTOSAR, and then the
    // root.
    out << "</CHANGED></CHANGED></CHANGED></CHANGED></RESULT>\n";
    // The stream is closed as the function returns, so the whole text is written before the caller
    // loads the file.
    return path.string();
}

// The file is made before the timed loop. Items and loader are new in each iteration, so no load
// starts from a filled list, and destroying them counts in the time.
void Load(benchmark::State& state) {
    const std::string file = GenerateResult(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tessel::DiffResultItemList items;
        tessel::DiffResultLoader loader(tessel::ControlErrorSource());
        benchmark::DoNotOptimize(loader.Load(file, &items));
    }
    state.SetComplexityN(state.range(0));
}
// Runs 100, 1000 and 10000; N in the complexity fit is the number of components, not of elements.
BENCHMARK(Load)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// A new view in each iteration, so the time covers its construction and destruction as well as the
// showing.
void LoadBuildFilterExpand(benchmark::State& state) {
    const std::string file = GenerateResult(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tessel::DiffView view;
        benchmark::DoNotOptimize(tessel::cli::ShowResult(view, file, tessel::cli::ViewOptions{}));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LoadBuildFilterExpand)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
