#include "tree/text_export.h"

#include <string_view>

#include "support/tree_walk.h"

namespace tessel {
namespace {

// Hands every piece of the lines of node (and of its descendants when asked)
// to put, in order.
template <typename Put>
void PutLines(const DiffTreeNode& node, const TextExportOptions& options, Put put) {
    const auto kept = [&](const DiffTreeNode& n) { return !options.selectedOnly || n.marked; };
    // Each child block gets one TAB before its first line, and a nested block
    // starts on a line of its own, so every line but the top node's carries
    // exactly one TAB, whatever its depth.
    const bool indent = !(options.source && options.change);
    WalkPreOrder(node, [&](const DiffTreeNode& current) {
        if (!kept(current)) return false;
        if (indent && &current != &node) put("\t");
        if (options.source) for (std::string_view piece : current.SourcePieces()) put(piece);
        if (options.source && options.change) put("\t");
        if (options.change) for (std::string_view piece : current.ChangePieces()) put(piece);
        put("\r\n");
        return options.children;
    });
}

}  // namespace

bool AppendText(const DiffTreeNode& node, const TextExportOptions& options, std::string& text) {
    if (options.selectedOnly && !node.marked) return false;
    // Measured first, so that the text is written once: growing a text of
    // hundreds of megabytes step by step copies it over and over.
    std::size_t length = text.size();
    PutLines(node, options, [&length](std::string_view piece) { length += piece.size(); });
    text.reserve(length);
    PutLines(node, options, [&text](std::string_view piece) { text.append(piece); });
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
