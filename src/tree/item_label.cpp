/*
 * Composes the label of one row as a sequence of string pieces chosen by the item's kind and the
 * side, and joins them into text only when asked. LabelText measures the pieces first, then fills
 * its own buffer or falls back to a string.
 */
#include "tree/item_label.h"

#include <algorithm>

#include "result/diff_result_item.h"

namespace tessel {

LabelPieces::LabelPieces(std::string_view whole) { Add(whole); }

LabelPieces::LabelPieces(const DiffResultItem& item, std::string_view name, LabelSide side) {
    const bool source = side == LabelSide::kSource;
    const DiffResultKind kind = item.kind();
    // Any other kind leaves the label empty.
    if (kind != ADDED && kind != CHANGED && kind != REMOVED && kind != EQUAL) return;
    if ((kind == ADDED && source) || (kind == REMOVED && !source)) {
        Add("n.a.");
        return;
    }
    AddCommon(item, name);
    // Equal items read the same on both sides, so neither old nor new text follows.
    if (kind == EQUAL) return;
    if (source)
        AddValue(item.hasOldText(), item.oldText());
    else
        AddValue(item.hasNewText(), item.newText());
}

// An absent part drops out with its caption: name "UNIT" and short-name "Speed" alone give "UNIT
// short-name: Speed".
void LabelPieces::AddCommon(const DiffResultItem& item, std::string_view name) {
    Add(name);
    if (item.hasShortName()) {
        Add(" short-name: ");
        Add(item.shortName());
    }
    if (item.hasContextInfo()) {
        Add(" context-info: ");
        Add(item.contextInfo());
    }
    AddValue(item.hasValueText(), item.valueText());
}

void LabelPieces::AddValue(bool present, std::string_view text) {
    if (!present) return;
    Add(": ");
    Add(text);
}

std::size_t LabelPieces::length() const {
    std::size_t length = 0;
    for (std::string_view piece : *this) length += piece.size();
    return length;
}

LabelText::LabelText(const LabelPieces& pieces) : length_(pieces.length()) {
    // A text of exactly the buffer's size still fits, since no terminator is written; length_
    // marks the end.
    if (length_ > buffer_.size()) {
        pieces.AppendTo(long_);
        return;
    }
    char* end = buffer_.data();
    for (std::string_view piece : pieces) end = std::copy(piece.begin(), piece.end(), end);
}

void LabelPieces::AppendTo(std::string& text) const {
    text.reserve(text.size() + length());
    for (std::string_view piece : *this) text.append(piece);
}

}  // namespace tessel
