// The labels of the nodes: read from the items, with a name of the tree's, or
// kept in the tree's memory.
#include "tree/node_labels.h"

#include <algorithm>

#include "result/diff_result_item.h"
#include "support/text_record.h"
#include "tree/diff_tree_node.h"

namespace tessel {

// Numbers are positions in names_, from which nothing is removed, so a number stays good once
// given. With kMostNames at 255 the last number is 254, which fits the uint8_t; the 256th
// different name gets none, while names already listed are still found.
std::optional<std::uint8_t> NodeLabels::NameNumber(std::string_view name) {
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end()) return static_cast<std::uint8_t>(found - names_.begin());
    if (names_.size() == kMostNames) return std::nullopt;
    names_.emplace_back(name);
    return static_cast<std::uint8_t>(names_.size() - 1);
}

const char* NodeLabels::Kept(const DiffTreeNode& node) const {
    const auto found = kept_.find(&node);
    return found == kept_.end() ? nullptr : found->second;
}

std::string_view DiffTreeNode::KeptSource() const {
    const char* kept = shared_->labels.Kept(*this);
    return kept == nullptr ? std::string_view() : ReadTextRecord(kept);
}

// Only kTwo has a second record. It starts at the byte after the first one's text, so the two must
// stay adjacent, source first, as SetTexts writes them.
std::string_view DiffTreeNode::KeptChange() const {
    if (labelForm_ != LabelForm::kTwo) return KeptSource();
    const std::string_view source = ReadTextRecord(shared_->labels.Kept(*this));
    return ReadTextRecord(source.data() + source.size());
}

// kItem and kRenamed read the item anew at each call; the other forms give the kept record as one
// piece, or an empty piece when the node keeps none.
LabelPieces DiffTreeNode::Pieces(LabelSide side) const {
    switch (labelForm_) {
        case LabelForm::kItem: return LabelPieces(*item_, item_->tag(), side);
        case LabelForm::kRenamed: return LabelPieces(*item_, shared_->labels.Name(nameNumber_), side);
        default: return LabelPieces(side == LabelSide::kSource ? KeptSource() : KeptChange());
    }
}

LabelPieces DiffTreeNode::SourcePieces() const { return Pieces(LabelSide::kSource); }
LabelPieces DiffTreeNode::ChangePieces() const { return Pieces(LabelSide::kChange); }

std::string DiffTreeNode::sourceText() const {
    std::string text;
    SourcePieces().AppendTo(text);
    return text;
}

std::string DiffTreeNode::changeText() const {
    std::string text;
    ChangePieces().AppendTo(text);
    return text;
}

void DiffTreeNode::SetTexts(std::string_view source, std::string_view change) {
    // Both records in one piece of the tree's memory.
    const std::size_t sourceSize = TextRecordSize(source);
    char* kept = static_cast<char*>(shared_->memory.allocate(sourceSize + TextRecordSize(change), 1));
    WriteTextRecord(kept, source);
    WriteTextRecord(kept + sourceSize, change);
    // The form changes last: if the allocation or the entry in the map throws, the node still
    // reads its former label.
    shared_->labels.Keep(*this, kept);
    labelForm_ = LabelForm::kTwo;
}

void DiffTreeNode::SetSameTexts(std::string_view text) {
    shared_->labels.Keep(*this, WriteTextRecord(shared_->memory.allocate(TextRecordSize(text), 1), text));
    labelForm_ = LabelForm::kSame;
}

void DiffTreeNode::SetItemTexts(std::string_view name) {
    if (const std::optional<std::uint8_t> number = shared_->labels.NameNumber(name)) {
        nameNumber_ = *number;
        labelForm_ = LabelForm::kRenamed;
        return;
    }
    // No number was left for the name, so both labels are written out now and no longer follow the
    // item's texts.
    std::string source;
    std::string change;
    LabelPieces(*item_, name, LabelSide::kSource).AppendTo(source);
    LabelPieces(*item_, name, LabelSide::kChange).AppendTo(change);
    SetTexts(source, change);
}

void DiffTreeNode::CopyTexts(const DiffTreeNode& source) {
    // The copied pointer makes both nodes share a record, so a record must not be changed in
    // place; SetTexts and SetSameTexts write a new one instead.
    if (source.shared_ == shared_) {
        // In one tree the labels are the same records and names.
        if (const char* kept = shared_->labels.Kept(source)) shared_->labels.Keep(*this, kept);
        nameNumber_ = source.nameNumber_;
        labelForm_ = source.labelForm_;
        return;
    }
    // Numbers and records belong to one tree, so the label is made again in this one. A renamed
    // label joins the source's name with the texts of this node's own item, and the name may get
    // another number here.
    switch (source.labelForm_) {
        case LabelForm::kEmpty: break;
        case LabelForm::kItem: SetItemTexts(); break;
        case LabelForm::kRenamed: SetItemTexts(source.shared_->labels.Name(source.nameNumber_)); break;
        case LabelForm::kSame: SetSameTexts(source.KeptSource()); break;
        case LabelForm::kTwo: SetTexts(source.KeptSource(), source.KeptChange()); break;
    }
}

}  // namespace tessel
