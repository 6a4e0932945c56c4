/*
 * Books each change three times, in the total, under its tag and under its package, so all three
 * views add up to the same numbers.
 */
#include "compare/difference_counts.h"

namespace tessel::compare {
namespace {

// Searches with the view itself; a string is built only for a new key.
Counts& At(std::map<std::string, Counts, std::less<>>& counts, std::string_view key) {
    const auto found = counts.find(key);
    return found != counts.end() ? found->second : counts[std::string(key)];
}

void Count(Counts& counts, Change change) {
    switch (change) {
    case Change::kAdded: ++counts.added; break;
    case Change::kRemoved: ++counts.removed; break;
    case Change::kChanged: ++counts.changed; break;
    }
}

}  // namespace

void DifferenceCounts::Add(Change change, std::string_view tag, std::string_view package) {
    Count(total, change);
    Count(At(byTag, tag), change);
    Count(At(byPackage, package), change);
}

}  // namespace tessel::compare
