// Turns the elements of a result document, as the XML reader hands them on,
// into the header texts and the item tree: the children of the document
// element are looked at as RESULT's, and below the top-level element every
// child element but NEW, OLD and VALUE becomes an item, in document order.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml.h"
#include "result/diff_result_file.h"
#include "result/diff_result_item.h"
#include "result/diff_result_item_store.h"

namespace tessel {

class ResultContentReader final : public xml::ContentHandler {
public:
    // document is the text about to be read, which the items' texts may
    // point into: they keep it.
    explicit ResultContentReader(std::shared_ptr<const std::string> document);
    ~ResultContentReader();
    ResultContentReader(const ResultContentReader&) = delete;
    ResultContentReader& operator=(const ResultContentReader&) = delete;

    xml::Content StartElement(const xml::Element& element) override;
    void ElementText(std::string_view text, const char* inText) override;
    void EndElement() override;

    // The header texts read; content is left to the caller.
    DiffResultFile& file() { return file_; }
    // The top-level item: the first of CHANGED, ADDED, REMOVED, EQUAL and
    // NO_CHANGES found, in this order, else one of kind NO_AUTOSAR when that
    // was found; null when there is none.
    DiffResultItemPtr TakeTopItem();

private:
    enum class Role { kRoot, kOther, kConfiguration, kHeaderText, kItem, kItemText };
    struct Frame {
        explicit Frame(Role role, DiffResultItem* item = nullptr, int text = 0, std::size_t firstChild = 0)
            : role(role), item(item), text(text), firstChild(firstChild) {}
        Role role;
        DiffResultItem* item;
        // Of kHeaderText and kItemText: which text.
        int text;
        // Of kItem: the value children already read, one bit each.
        unsigned taken = 0;
        // Of kItem: where its children begin in pending_.
        std::size_t firstChild;
        // Of kItem: the records of its texts, texts[i] for Field i where bit
        // i of present is set, placed with its children when it ends; bit i
        // of inText tells that texts[i] stands in the document's text instead.
        std::array<const char*, DiffResultItem::kFieldCount> texts{};
        unsigned present = 0;
        unsigned inText = 0;
    };

    xml::Content StartBelowRoot(const xml::Element& element);
    xml::Content StartInConfiguration(const xml::Element& element);
    xml::Content StartInItem(Frame& parent, const xml::Element& element);

    DiffResultFile file_;
    std::vector<Frame> stack_;
    // Every item below the candidates; it goes with the one chosen.
    std::unique_ptr<DiffResultItemStore> store_;
    // The children read of the items being read, each item's after those of
    // the items above it.
    std::vector<DiffResultItemPtr> pending_;
    // The candidates for the top-level item, in the order they are chosen.
    std::array<DiffResultItemPtr, 5> candidates_;
    // What of RESULT's children was already read, one bit each.
    unsigned taken_ = 0;
};

}  // namespace tessel
