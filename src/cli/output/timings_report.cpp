/*
 * Prints step timings and peak memory to standard error in aligned columns. PhaseReport holds a
 * clock only when timings are wanted, and its destructor prints the phases, so early returns
 * report too.
 */
#include "cli/output/timings_report.h"

#include <cstdio>
#include <string>

#include "platform/system/process.h"

namespace tessel::cli {

void AddTimingsFlag(CLI::App& command, bool& timings, const char* what) {
    command.add_flag("--timings", timings,
                     std::string("Print how long ") + what + " took and the peak memory to standard error");
}

void PrintTimingsHeading(std::string_view steps) {
    // The view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%-32.*s%11s\n", static_cast<int>(steps.size()), steps.data(), "seconds");
}

void PrintTiming(std::string_view step, double seconds) {
    std::fprintf(stderr, "%-32.*s%11.4f\n", static_cast<int>(step.size()), step.data(), seconds);
}

void PrintPeakMemory() {
    // Eight columns and " MB" fill the same eleven as the seconds.
    std::fprintf(stderr, "%-32s%8.1f MB\n", "peak memory", static_cast<double>(PeakMemoryBytes()) / 1e6);
}

PhaseReport::PhaseReport(bool wanted) {
    if (wanted) clock_.emplace();
}

PhaseReport::~PhaseReport() {
    if (!clock_) return;
    PrintTimingsHeading("phase");
    for (const PhaseClock::Phase& phase : clock_->phases()) PrintTiming(phase.name, phase.seconds);
    PrintPeakMemory();
}

}  // namespace tessel::cli
