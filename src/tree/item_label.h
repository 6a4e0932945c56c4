// The labels of a node's two rows as its item's texts make them: the tag (or
// the name a naming rule gives it), the short name, the context information
// and the value, then the side's own value; "n.a." on the side where the
// element does not exist. A label is handed out in pieces that point into
// the item, so that a node whose labels read as its item's keeps no copy.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessel {

class DiffResultItem;

enum class LabelSide { kSource, kChange };

class LabelPieces {
public:
    // A label that is one text.
    explicit LabelPieces(std::string_view whole);
    // The label of side for item, with name in place of the item's tag.
    LabelPieces(const DiffResultItem& item, std::string_view name, LabelSide side);

    const std::string_view* begin() const { return pieces_.data(); }
    const std::string_view* end() const { return pieces_.data() + count_; }
    std::size_t length() const;
    void AppendTo(std::string& text) const;

private:
    void Add(std::string_view piece) { pieces_[count_++] = piece; }
    // The part both sides share: name, short name, context information, value.
    void AddCommon(const DiffResultItem& item, std::string_view name);
    void AddValue(bool present, std::string_view text);

    // Name, two texts with their captions, and two values with theirs.
    std::array<std::string_view, 9> pieces_;
    std::size_t count_ = 0;
};

// A label written out as one text, in a buffer of its own where it fits, so
// that a row can be given its label without taking memory.
class LabelText {
public:
    explicit LabelText(const LabelPieces& pieces);
    LabelText(const LabelText&) = delete;
    LabelText& operator=(const LabelText&) = delete;

    std::string_view view() const { return {long_.empty() ? buffer_.data() : long_.data(), length_}; }

private:
    std::array<char, 256> buffer_;
    std::string long_;
    std::size_t length_;
};

}  // namespace tessel
