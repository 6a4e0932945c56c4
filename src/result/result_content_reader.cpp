/*
 * Builds the item tree and header texts from the XML reader's callbacks, without recursion.
 * StartElement pushes one frame for each element, skipped ones included, and EndElement pops one,
 * so the reader must call them in pairs; the role of the top frame decides how the next element is
 * taken, and the returned Content tells the reader what to deliver of it. An item's texts gather
 * in its frame and its children in pending_ until it ends, when the store places both. TakeTopItem
 * comes last and hands the store over with the chosen item.
 */
#include "result/result_content_reader.h"

#include <optional>
#include <span>
#include <string_view>

namespace tessel {
namespace {

// RESULT's children that are read, first one of each name only.
constexpr std::array<std::string_view, 5> kTopNames = {"CHANGED", "ADDED", "REMOVED", "EQUAL", "NO_CHANGES"};
// These share taken_ with the bits 0 to 4 that stand for kTopNames, so a sixth name there would
// collide with kMasterFile.
constexpr unsigned kMasterFile = 1u << 5;
constexpr unsigned kModifiedFile = 1u << 6;
constexpr unsigned kConfiguration = 1u << 7;
constexpr unsigned kNoAutosar = 1u << 8;

// The order must match targets in ElementText, which is indexed by the position found here.
constexpr std::array<std::string_view, 3> kHeaderTextNames = {"USE-UUID", "ELEMENT-FILTER", "FILTER-EQUAL-ELEMENTS"};
// The value children of a difference element; bit i of Frame::taken is kValueNames[i].
constexpr std::array<std::string_view, 3> kValueNames = {"OLD", "NEW", "VALUE"};

// The index of name in names, or -1.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The match is exact, and every other name gives OTHER, NO_CHANGES among them although it can be
// the top-level item.
DiffResultKind KindOf(std::string_view name) {
    if (name == "ADDED") return ADDED;
    if (name == "CHANGED") return CHANGED;
    if (name == "REMOVED") return REMOVED;
    if (name == "EQUAL") return EQUAL;
    return OTHER;
}

// Where a text the reader gave stands in the document's text, or else its
// record, kept by store; frame learns which it is.
template <typename Frame>
void TakeText(Frame& frame, DiffResultItem::Field field, std::string_view text, const char* inText,
              DiffResultItemStore& store) {
    // A text with a place in the document is kept as a pointer to it and not recorded again, which
    // is why the document must outlive the items.
    if (inText != nullptr) {
        frame.texts[field] = inText;
        frame.inText |= 1u << field;
    } else {
        frame.texts[field] = store.Record(field, text);
        // Cleared as well as set, so that the bit always agrees with the pointer stored last for
        // this field.
        frame.inText &= ~(1u << field);
    }
    // Keeps an empty text apart from an absent one.
    frame.present |= 1u << field;
}

// Gives item, new for a difference element, its kind and locator, and its
// frame the texts of its attributes; the value texts and the children
// follow as the reader reaches them.
template <typename Frame>
void ReadItem(const xml::Element& element, std::string_view name, DiffResultItemStore& store,
              DiffResultItem& item, Frame& frame) {
    item.SetKind(KindOf(name));
    struct Attribute {
        std::string_view name;
        DiffResultItem::Field field;
    };
    static constexpr Attribute kAttributes[] = {
        {"type", DiffResultItem::kTag},
        {"short-name", DiffResultItem::kShortName},
        {"type-info", DiffResultItem::kTypeInfo},
        {"parent-info", DiffResultItem::kParentInfo},
        {"ImportModePreset", DiffResultItem::kImportModePreset},
        {"context-info", DiffResultItem::kContextInfo},
    };
    for (const Attribute& attribute : kAttributes) {
        if (std::optional<std::string_view> text = element.Attribute(attribute.name))
            TakeText(frame, attribute.field, *text, element.InText(*text), store);
    }
    // The item's texts are still only in the frame here; they reach the item in EndElement.
    DiffResultItemStore::DeriveXPath(item);
}

}  // namespace

ResultContentReader::ResultContentReader(std::shared_ptr<const std::string> document)
    : store_(std::make_unique<DiffResultItemStore>()) {
    // The store shares ownership of the document, so texts that point into it stay valid after the
    // reader is gone.
    store_->KeepDocument(std::move(document));
}
ResultContentReader::~ResultContentReader() = default;

// The document element is accepted whatever its name. Anything that starts inside a text element
// or a skipped one is skipped too.
xml::Content ResultContentReader::StartElement(const xml::Element& element) {
    if (stack_.empty()) {
        stack_.emplace_back(Role::kRoot);
        return xml::Content::kElements;
    }
    switch (stack_.back().role) {
        case Role::kRoot: return StartBelowRoot(element);
        case Role::kConfiguration: return StartInConfiguration(element);
        case Role::kItem: return StartInItem(stack_.back(), element);
        default:
            stack_.emplace_back(Role::kOther);
            return xml::Content::kSkip;
    }
}

xml::Content ResultContentReader::StartBelowRoot(const xml::Element& element) {
    // Marks the bit and tells whether it was still clear. It must stay behind the name test in
    // each condition, or an element of another name would use up the bit.
    const auto once = [&](unsigned bit) {
        const bool first = (taken_ & bit) == 0;
        taken_ |= bit;
        return first;
    };
    if (element.InNoNamespace()) {
        const std::string_view name = element.Name();
        if (const int top = IndexOf(kTopNames, name); top >= 0 && once(1u << top)) {
            // The top-level item is made on its own: it will hold the store.
            DiffResultItemPtr& candidate = candidates_[static_cast<std::size_t>(top)];
            candidate = std::make_unique<DiffResultItem>();
            // Frames hold plain pointers to items; this one stays owned by candidates_.
            Frame& frame = stack_.emplace_back(Role::kItem, candidate.get(), 0, pending_.size());
            ReadItem(element, name, *store_, *candidate, frame);
            return xml::Content::kElements;
        }
        const bool master = name == "MASTER-FILE";
        // The first element of each name counts even without a "file" attribute: a later one that
        // has it is ignored.
        if ((master || name == "MODIFIED-FILE") && once(master ? kMasterFile : kModifiedFile)) {
            if (std::optional<std::string_view> file = element.Attribute("file"))
                (master ? file_.masterFile : file_.modifiedFile) = *file;
        } else if (name == "CONFIGURATION" && once(kConfiguration)) {
            stack_.emplace_back(Role::kConfiguration);
            return xml::Content::kElements;
        } else if (name == "NO_AUTOSAR") {
            // Only noted here; TakeTopItem uses it when there is no candidate.
            taken_ |= kNoAutosar;
        }
    }
    stack_.emplace_back(Role::kOther);
    return xml::Content::kSkip;
}

xml::Content ResultContentReader::StartInConfiguration(const xml::Element& element) {
    // This reference is good only until the next emplace_back, which may move the frames, so the
    // bit is set before the push.
    Frame& configuration = stack_.back();
    const int index = element.InNoNamespace() ? IndexOf(kHeaderTextNames, element.Name()) : -1;
    if (index >= 0 && (configuration.taken & (1u << index)) == 0) {
        configuration.taken |= 1u << index;
        stack_.emplace_back(Role::kHeaderText, nullptr, index);
        return xml::Content::kText;
    }
    stack_.emplace_back(Role::kOther);
    return xml::Content::kSkip;
}

// parent refers into stack_, so it must not be used after a frame is pushed. Elements other than
// the value names become items in any namespace.
xml::Content ResultContentReader::StartInItem(Frame& parent, const xml::Element& element) {
    const std::string_view name = element.Name();
    if (const int value = IndexOf(kValueNames, name); value >= 0) {
        // Only the first of each in no namespace is read; nothing inside
        // them ever becomes an item.
        if (element.InNoNamespace() && (parent.taken & (1u << value)) == 0) {
            parent.taken |= 1u << value;
            stack_.emplace_back(Role::kItemText, nullptr, value);
            return xml::Content::kText;
        }
        stack_.emplace_back(Role::kOther);
        return xml::Content::kSkip;
    }
    // The children wait at the end of pending_ until their parent ends, to
    // be placed together.
    pending_.push_back(store_->NewItem(*parent.item));
    // Refers to the item itself, not to its slot in pending_, which may move as deeper children
    // are added.
    DiffResultItem& child = *pending_.back();
    // firstChild is taken after the child was added, so its own children begin behind it. If A
    // holds B and C, and B holds D, pending_ is B, D when B ends; B starts at 1 and takes D, then
    // C joins B, and A takes both from 0.
    Frame& frame = stack_.emplace_back(Role::kItem, &child, 0, pending_.size());
    ReadItem(element, name, *store_, child, frame);
    return xml::Content::kElements;
}

void ResultContentReader::ElementText(std::string_view text, const char* inText) {
    const Frame& frame = stack_.back();
    if (frame.role == Role::kHeaderText) {
        std::string* const targets[] = {&file_.useUuid, &file_.elementFilter, &file_.filterEqualElements};
        *targets[frame.text] = text;
    } else if (frame.role == Role::kItemText) {
        // In the order of kValueNames, whose index the frame carries in text.
        constexpr DiffResultItem::Field kValueFields[] = {DiffResultItem::kOldText, DiffResultItem::kNewText,
                                                          DiffResultItem::kValueText};
        // Value frames are pushed only by StartInItem, so the frame just below is the item that
        // the text belongs to.
        TakeText(stack_[stack_.size() - 2], kValueFields[frame.text], text, inText, *store_);
    }
}

void ResultContentReader::EndElement() {
    const Frame& frame = stack_.back();
    if (frame.role == Role::kItem) {
        store_->PlaceTexts(*frame.item, frame.texts, frame.present, frame.inText);
        // Everything from firstChild on belongs to this item, since each deeper item has already
        // removed its own children.
        store_->PlaceChildren(*frame.item, std::span(pending_).subspan(frame.firstChild));
        // Must come before the pop, because frame refers to the stack's last entry.
        pending_.resize(frame.firstChild);
    }
    stack_.pop_back();
}

// Call it once, after reading, since the store leaves with the item. The order of kTopNames
// decides, not that of the document: with ADDED before CHANGED in the file, CHANGED is returned.
DiffResultItemPtr ResultContentReader::TakeTopItem() {
    for (DiffResultItemPtr& candidate : candidates_) {
        if (!candidate) continue;
        DiffResultItemStore::Attach(*candidate, std::move(store_));
        // The move is needed because candidate is a reference to a member, which a return would
        // otherwise try to copy.
        return std::move(candidate);
    }
    if ((taken_ & kNoAutosar) == 0) return nullptr;
    // This item gets no store, having neither texts nor children.
    DiffResultItemPtr item = std::make_unique<DiffResultItem>();
    item->SetKind(NO_AUTOSAR);
    return item;
}

}  // namespace tessel
