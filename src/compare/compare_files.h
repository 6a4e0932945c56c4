// The comparison of two AUTOSAR files into a difference result file: both
// files read and parsed once, the header, and the difference elements.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compare/autosar_tree.h"

#include "compare/difference_writer.h"
#include "compare/pairing_rules.h"
#include "compare/result_output.h"
#include "support/phase_clock.h"

namespace tessel::compare {

struct CompareOptions {
    DifferenceOptions difference;
    // What is left out on both sides, as IgnoreRules::Add takes it: tags,
    // "@" and attribute names, and paths.
    std::vector<std::string> ignoredTags;
    // Which lists are ordered and which elements pair by a key child.
    PairingRules pairing = PairingRules::Autosar();
    // Whether the trees keep where their elements stand (TreeOptions::spans).
    bool spans = false;
    // Where the phases go: read (both files), parse, match (the pairing of
    // the elements and the result's text), write (what the sink takes);
    // null for nowhere.
    PhaseClock* phases = nullptr;
};

enum class CompareOutcome {
    kEqual,
    kDifferent,
    // message says why; a result saying NO_AUTOSAR may have been written.
    kFailed,
};

struct CompareReport {
    CompareOutcome outcome = CompareOutcome::kFailed;
    std::string message;
    DifferenceCounts counts;
};

// The text of FILTER-EQUAL-ELEMENTS for a mode.
const char* EqualModeName(EqualMode mode);

// One file of a comparison, read and parsed with a tag table of its own, so
// that the two files are parsed at once (the modified tree then adopts the
// master's table).
struct ComparedFile {
    std::string name;
    std::string document;
    TagTable tags;
    std::optional<AutosarTree> tree;
};

// The two files of a comparison, for a caller that goes on with their trees
// once the result is written.
struct ComparedFiles {
    ComparedFile master;
    ComparedFile modified;
};

// Compares the files with these UTF-8 names and writes the result to sink.
// Nothing is written when a file cannot be read or is not well-formed.
CompareReport CompareFiles(const std::string& masterFile, const std::string& modifiedFile,
                           const CompareOptions& options, const ResultOutput::Sink& sink);
// The same, the files and their trees left in files (a tree only once read).
CompareReport CompareFiles(const std::string& masterFile, const std::string& modifiedFile,
                           const CompareOptions& options, const ResultOutput::Sink& sink, ComparedFiles& files);

}  // namespace tessel::compare
