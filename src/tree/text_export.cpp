#include "tree/text_export.h"

#include "tree/tree_walk.h"

namespace tessel {

bool AppendText(const DiffTreeNode& node, const TextExportOptions& options, std::string& text) {
    const auto kept = [&](const DiffTreeNode& n) { return !options.selectedOnly || n.marked; };
    if (!kept(node)) return false;
    // Each child block gets one TAB before its first line, and a nested block
    // starts on a line of its own, so every line but the top node's carries
    // exactly one TAB, whatever its depth.
    const bool indent = !(options.source && options.change);
    WalkPreOrder(node, [&](const DiffTreeNode& current) {
        if (!kept(current)) return false;
        if (indent && &current != &node) text += '\t';
        if (options.source) text += current.sourceText();
        if (options.source && options.change) text += '\t';
        if (options.change) text += current.changeText();
        text += "\r\n";
        return options.children;
    });
    return true;
}

std::optional<std::string> SelectedText(const DiffTreeSelection& selection, const TextExportOptions& options) {
    const DiffTreeNode* node = selection.selectedNode();
    if (node == nullptr) return std::nullopt;
    std::string text;
    if (!AppendText(*node, options, text)) return std::nullopt;
    return text;
}

}  // namespace tessel
