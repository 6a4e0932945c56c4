/*
 * Turns difference counts into the text of the statistics: one table by tag, one by package, then
 * the summary line. Rows come out sorted by name because the counts are kept in ordered maps, and
 * an empty map still prints its heading and blank line.
 */
#include "cli/output/diff_stat.h"

#include <cstdio>
#include <map>

namespace tessel::cli {
namespace {

// The three right-aligned columns of eight and the spaces after them take 28 characters, as the
// literal in AppendTable does, so change both together.
void AppendRow(std::string& text, std::size_t added, std::size_t removed, std::size_t changed, std::string_view name) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%8zu %8zu %8zu  ", added, removed, changed);
    text += numbers;
    text.append(name);
    text += '\n';
}

void AppendTable(std::string& text, const std::map<std::string, compare::Counts, std::less<>>& rows,
                 std::string_view heading) {
    text += "   added  removed  changed  ";
    text.append(heading);
    text += '\n';
    for (const auto& [name, counts] : rows) AppendRow(text, counts.added, counts.removed, counts.changed, name);
    text += '\n';
}

}  // namespace

std::string StatText(const compare::DifferenceCounts& counts) {
    std::string text;
    AppendTable(text, counts.byTag, "tag");
    AppendTable(text, counts.byPackage, "package");
    text += SummaryLine(counts.total);
    text += '\n';
    return text;
}

std::string SummaryLine(const compare::Counts& counts) {
    return std::to_string(counts.added) + " added, " + std::to_string(counts.removed) + " removed, " +
           std::to_string(counts.changed) + " changed";
}

}  // namespace tessel::cli
