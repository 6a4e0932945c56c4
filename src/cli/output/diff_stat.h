// What tessel diff --stat prints, and the summary line on a terminal.
#pragma once

#include <string>

#include "compare/difference_counts.h"

namespace tessel::cli {

// The counts by tag, then by package, each a table with a heading, and the
// summary line.
std::string StatText(const compare::DifferenceCounts& counts);

// "3 added, 1 removed, 5 changed".
std::string SummaryLine(const compare::Counts& counts);

}  // namespace tessel::cli
