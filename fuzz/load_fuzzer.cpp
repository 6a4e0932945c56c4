// One result document the whole way to the rows: loaded through a view,
// built under presentation rules, a session and a way of inserting rows that
// the document's bytes choose, filtered several ways, expanded, collapsed,
// one node selected, decided, exported and rebuilt, with both trees dumped
// after each step. Nothing may crash, leak or break the pairs of rows.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/output/tree_print.h"
#include "control/diff_view.h"
#include "fuzz/row_pairs.h"
#include "tree/tree_rows.h"
#include "support/tree_walk.h"

namespace tessel::fuzz {
namespace {

// Tags of the seed documents: rules about them change what the build does.
constexpr const char* kTags[] = {
    "AR-PACKAGE", "ELEMENTS", "TYPE-TREF", "REQUIRED-INTERFACE-TREF", "APPLICATION-SW-COMPONENT-TYPE",
    "COMPU-METHOD", "PORTS", "Parent-Path", "ADMIN-DATA", "CATEGORY", "R-PORT-PROTOTYPE", "SYSTEM",
};
constexpr std::uint64_t kTagCount = sizeof kTags / sizeof kTags[0];

constexpr FilterFlags kFilterSettings[] = {
    {},
    {.showChanges = true, .showAdded = true, .showRemoved = true, .showEqual = true, .showParentPathChanges = true},
    {.showChanges = false, .showAdded = true, .showRemoved = false, .showEqual = false, .showParentPathChanges = false},
    {.showChanges = true, .showAdded = false, .showRemoved = true, .showEqual = true, .showParentPathChanges = false},
    {.showChanges = false, .showAdded = false, .showRemoved = false, .showEqual = false, .showParentPathChanges = false},
};

std::uint64_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211u;
    return hash;
}

// Four bits per kind of rule: a tag from the table, or none; one more bit
// for many rules.
RuleSet RulesOf(std::uint64_t bits) {
    RuleSet rules;
    const auto next = [&bits]() -> const char* {
        const std::uint64_t index = bits & 15;
        bits >>= 4;
        return index < kTagCount ? kTags[index] : nullptr;
    };
    if (const char* tag = next()) rules.namingRules[tag] = "Named";
    if (const char* tag = next()) rules.inliningTags.emplace_back(tag);
    if (const char* tag = next()) rules.inverseInliningTags.emplace_back(tag);
    if (const char* tag = next()) rules.ignoringTags.emplace_back(tag);
    if (const char* tag = next()) rules.hidingTags.emplace_back(tag);
    if (const char* tag = next()) rules.groupingRules["Group"].emplace_back(tag);
    if (const char* tag = next()) rules.groupingRules["Group/Inner"].emplace_back(tag);
    // Many rules at once, most of them of tags no document has, and groups
    // that gather the groups named like a tag.
    if ((bits & 1) != 0) {
        for (std::uint64_t i = 0; i < 500; ++i) {
            const std::string n = std::to_string(i);
            rules.namingRules["T" + n] = "N" + n;
            rules.ignoringTags.push_back("T" + n);
            rules.hidingTags.push_back("H" + n);
            rules.inliningTags.push_back("R" + n);
            rules.groupingRules["G" + n].emplace_back(kTags[i % kTagCount]);
            rules.groupingRules["G" + n + "/G" + n].emplace_back("G" + std::to_string(i + 1));
        }
    }
    return rules;
}

// The document goes through a file, as a host hands it over.
class DocumentFile {
public:
    DocumentFile()
        : path_((std::filesystem::temp_directory_path() / ("tessel-load-fuzzer-" + std::to_string(getpid()) + ".xml"))
                    .string()) {}
    ~DocumentFile() { std::remove(path_.c_str()); }

    bool Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void CheckAndDump(DiffView& view, bool decisionColours) {
    CheckRowPairs(view);
    cli::DumpTrees(*view.sourceTree(), *view.changeTree(), decisionColours);
}

// The node at a place of the pre-order walk, counted round.
DiffTreeNode& NodeAt(DiffTreeNode& root, std::uint64_t place) {
    std::vector<DiffTreeNode*> nodes;
    WalkPreOrder(root, [&nodes](DiffTreeNode& node) {
        nodes.push_back(&node);
        return true;
    });
    return *nodes[place % nodes.size()];
}

void Exercise(DiffView& view, std::uint64_t bits) {
    CheckAndDump(view, false);
    for (const FilterFlags& filters : kFilterSettings) {
        view.filters = filters;
        view.UpdateView();
        CheckAndDump(view, false);
    }
    if (view.rootNode() == nullptr) return;
    ExpandAll(*view.rootNode());
    CheckAndDump(view, false);
    view.rootNode()->CollapsePair();
    CheckAndDump(view, false);
    view.DecideAll((bits & 1) != 0 ? KeepWorkspaceObject : OverwriteWorkspaceObject);
    view.decisionColours = true;
    CheckAndDump(view, true);
    DiffTreeNode& chosen = NodeAt(*view.rootNode(), bits >> 16);
    chosen.Select();
    chosen.ExpandPair(Expansion::kRecursive);
    CheckAndDump(view, true);
    view.DecideSelected((bits & 2) != 0 ? KeepWorkspaceObject : OverwriteWorkspaceObject);
    view.SelectedText({.source = true, .change = (bits & 4) != 0, .children = true, .selectedOnly = (bits & 8) != 0});
    view.Rebuild();
    CheckAndDump(view, true);
}

}  // namespace
}  // namespace tessel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    static const fuzz::DocumentFile document;
    if (!document.Write(data, size)) return 0;
    const std::uint64_t bits = fuzz::Hash(data, size);
    DiffView view;
    if (!view.OpenWindow(HostWindow::Create())) return 0;
    view.developmentSession = (bits & 1) != 0;
    view.rowInsertion = (bits & 64) != 0 ? RowInsertion::kAll : RowInsertion::kWhenNeeded;
    view.rules = fuzz::RulesOf(bits >> 8);
    view.DisplayDifferences(document.path());
    fuzz::Exercise(view, bits >> 1);
    view.Clear();
    fuzz::CheckRowPairs(view);
    return 0;
}
