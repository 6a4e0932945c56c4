// What --timings prints on standard error, and nothing on standard output: a
// heading, a line for each timed step with its name and seconds, then the
// most memory the process held:
//
//   phase                               seconds
//   read                                 0.0123
//   parse and validation                 0.1520
//   peak memory                         53.2 MB
//
// The name takes the first 32 columns, the seconds (four decimals) end in
// column 43; a megabyte is 1,000,000 bytes.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>

#include "support/phase_clock.h"

namespace tessel::cli {

// Registers --timings on the command, saying what it times.
void AddTimingsFlag(CLI::App& command, bool& timings, const char* what = "each phase");

// The heading: what the steps are, and "seconds".
void PrintTimingsHeading(std::string_view steps);
void PrintTiming(std::string_view step, double seconds);
void PrintPeakMemory();

// The phases of one command, timed on a clock of its own when asked for, and
// printed with the heading "phase" and the peak memory as it ends, however it
// ends.
class PhaseReport {
public:
    explicit PhaseReport(bool wanted);
    ~PhaseReport();
    PhaseReport(const PhaseReport&) = delete;
    PhaseReport& operator=(const PhaseReport&) = delete;

    // Null when no timings were asked for.
    PhaseClock* clock() { return clock_ ? &*clock_ : nullptr; }

private:
    std::optional<PhaseClock> clock_;
};

}  // namespace tessel::cli
