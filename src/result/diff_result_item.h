// One difference element of a result file, with its child elements.
//
// Storage. An item holds the text of its only present field, or one array
// of pointers to the texts of its present fields, in the order of the
// fields: the items of one load live in that load's DiffResultItemStore,
// which holds their texts (tags and the other attribute texts that repeat,
// once each), these arrays and their arrays of children, and the store goes
// with the top-level item, all at once: its items are not destroyed one by
// one, only those that came to hold something that must be let go (a
// merge-result object, children added later). The texts a setter is given
// the item keeps itself. A loaded item's locator is not stored: it is
// derived from the tags and short names of the loaded items above it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/merge_result_interface.h"
#include "platform/automation/com_ptr.h"
#include "support/child_array.h"
#include "result/diff_result_kind.h"
#include "support/text_record.h"

namespace tessel {

class DiffResultItem;
class DiffResultItemStore;

// An owning pointer to an item that was allocated on its own, or one that
// only lets go of an item of a store, which frees it. Which one it is
// travels with the pointer, in its lowest bit, so that an item is never
// looked at to decide and a pointer is no larger than the address.
class DiffResultItemPtr {
public:
    DiffResultItemPtr() = default;
    DiffResultItemPtr(std::nullptr_t) {}  // NOLINT: converts on purpose
    // Every std::unique_ptr<DiffResultItem> holds an item of its own.
    DiffResultItemPtr(std::unique_ptr<DiffResultItem> item)  // NOLINT: converts on purpose
        : bits_(reinterpret_cast<std::uintptr_t>(item.release())) {}
    static DiffResultItemPtr InStore(DiffResultItem* item) {
        DiffResultItemPtr pointer;
        pointer.bits_ = reinterpret_cast<std::uintptr_t>(item) | kInStore;
        return pointer;
    }
    DiffResultItemPtr(DiffResultItemPtr&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    DiffResultItemPtr& operator=(DiffResultItemPtr&& other) noexcept {
        if (this != &other) {
            reset();
            bits_ = std::exchange(other.bits_, 0);
        }
        return *this;
    }
    ~DiffResultItemPtr() { reset(); }

    DiffResultItem* get() const { return reinterpret_cast<DiffResultItem*>(bits_ & ~kInStore); }
    DiffResultItem& operator*() const { return *get(); }
    DiffResultItem* operator->() const { return get(); }
    explicit operator bool() const { return bits_ != 0; }
    friend bool operator==(const DiffResultItemPtr& pointer, std::nullptr_t) { return !pointer; }
    // Whether the pointer owns its item: false for an item of a store.
    bool owns() const { return (bits_ & kInStore) == 0; }
    // Deletes an owned item; the pointer is null after.
    void reset();

private:
    static constexpr std::uintptr_t kInStore = 1;
    std::uintptr_t bits_ = 0;
};

class DiffResultItem {
public:
    DiffResultItem();
    ~DiffResultItem();
    DiffResultItem(const DiffResultItem&) = delete;
    DiffResultItem& operator=(const DiffResultItem&) = delete;

    const ChildArray<DiffResultItemPtr>& children() const { return children_; }
    DiffResultItem* parent() const { return parent_; }
    DiffResultKind kind() const { return static_cast<DiffResultKind>(kind_); }
    void SetKind(DiffResultKind kind) { kind_ = static_cast<unsigned>(kind) & 7u; }

    // The locator: the text set, or for a loaded item the one derived.
    std::string xpath() const;
    // Whether the locator is derived: it is then the steps of the loaded
    // items from the outermost down to this one.
    bool derivesXPath() const { return derivedXPath_ != 0; }
    // Appends the item's own step of a derived locator ("/" and the tag,
    // then the short-name predicate); nothing for any other item.
    void AppendXPathStep(std::string& path) const;
    std::string_view tag() const { return Text(kTag); }
    std::string_view shortName() const { return Text(kShortName); }
    std::string_view oldText() const { return Text(kOldText); }
    std::string_view newText() const { return Text(kNewText); }
    std::string_view valueText() const { return Text(kValueText); }
    std::string_view typeInfo() const { return Text(kTypeInfo); }
    std::string_view parentInfo() const { return Text(kParentInfo); }
    std::string_view importModePreset() const { return Text(kImportModePreset); }
    std::string_view contextInfo() const { return Text(kContextInfo); }

    bool hasTag() const { return Has(kTag); }
    bool hasXPath() const { return derivedXPath_ || Has(kXPath); }
    bool hasShortName() const { return Has(kShortName); }
    bool hasOldText() const { return Has(kOldText); }
    bool hasNewText() const { return Has(kNewText); }
    bool hasValueText() const { return Has(kValueText); }
    bool hasTypeInfo() const { return Has(kTypeInfo); }
    bool hasParentInfo() const { return Has(kParentInfo); }
    bool hasImportModePreset() const { return Has(kImportModePreset); }
    bool hasContextInfo() const { return Has(kContextInfo); }

    // Each setter marks its field present and gives it the text.
    void SetXPath(std::string_view text) { derivedXPath_ = false, Keep(kXPath, text); }
    void SetTag(std::string_view text) { Keep(kTag, text); }
    void SetShortName(std::string_view text) { Keep(kShortName, text); }
    void SetOldText(std::string_view text) { Keep(kOldText, text); }
    void SetNewText(std::string_view text) { Keep(kNewText, text); }
    void SetValueText(std::string_view text) { Keep(kValueText, text); }
    void SetTypeInfo(std::string_view text) { Keep(kTypeInfo, text); }
    void SetParentInfo(std::string_view text) { Keep(kParentInfo, text); }
    void SetImportModePreset(std::string_view text) { Keep(kImportModePreset, text); }
    void SetContextInfo(std::string_view text) { Keep(kContextInfo, text); }

    // Of the top-level item of a load, how many items the load made below
    // it; 0 for any other item.
    std::size_t LoadedBelow() const;

    // Appends child, takes it over and becomes its parent.
    DiffResultItem& AddChild(DiffResultItemPtr child);
    // Takes child out of the children and hands it back without a parent;
    // null when it is not a child. The search starts at the last child.
    DiffResultItemPtr DetachChild(const DiffResultItem& child);

    // A changed element whose own value differs: both OLD and NEW are present.
    bool IsValueChange() const { return kind_ == CHANGED && hasOldText() && hasNewText(); }

    // The item's merge-result object; null until the tree gives it one.
    INodeMergeResult* mergeResult() const { return extras_ ? extras_->mergeResult.Get() : nullptr; }
    // Holds a reference to object until the item goes (or another is set).
    void SetMergeResult(INodeMergeResult* object);

    // The text fields, in the order of their presence flags.
    enum Field { kXPath, kTag, kShortName, kOldText, kNewText, kValueText, kTypeInfo, kParentInfo,
                 kImportModePreset, kContextInfo, kFieldCount };

private:
    // The bits set in each set of fields: counted without an instruction
    // that not every processor of the target has, and that a library call
    // would stand in for.
    static constexpr auto kBitCounts = [] {
        std::array<std::uint8_t, 1u << kFieldCount> counts{};
        for (std::size_t set = 1; set < counts.size(); ++set)
            counts[set] = static_cast<std::uint8_t>(counts[set >> 1] + (set & 1));
        return counts;
    }();

    friend class DiffResultItemStore;

    bool Has(Field field) const { return (present_ >> field & 1u) != 0; }
    // Where field's record is among those of the present fields.
    std::size_t IndexOf(Field field) const { return kBitCounts[present_ & ((1u << field) - 1u)]; }
    // Whether only one field is present, of an item with some.
    bool OnlyOne() const { return (present_ & (present_ - 1u)) == 0; }
    std::string_view Text(Field field) const {
        if (!Has(field)) return {};
        const char* text = OnlyOne() ? texts_.one : texts_.many[IndexOf(field)];
        return (inText_ >> field & 1u) != 0 ? ReadTextInPlace(text) : ReadTextRecord(text);
    }
    void Keep(Field field, std::string_view text);
    // size bytes at a multiple of align that live as long as the item.
    void* Memory(std::size_t size);

    // What few items hold: a merge-result object, the memory of the texts
    // given to setters, and of the top-level item of a load, the store of
    // the items below it. Made when first needed.
    struct Extras {
        ComPtr<INodeMergeResult> mergeResult;
        std::forward_list<std::unique_ptr<std::byte[]>> ownMemory;
        std::unique_ptr<DiffResultItemStore> store;
    };
    Extras& TheExtras();

    // The children's array leaves room beside its count (it is 12 bytes),
    // where the fields up to parent_ go: an item is 40 bytes.
    [[no_unique_address]] ChildArray<DiffResultItemPtr> children_;
    // One bit for each present field, bit i for Field i.
    std::uint32_t present_ : kFieldCount = 0;
    // The fields whose texts stand in the loaded document's text
    // (ReadTextInPlace) rather than in records, one bit each as present_.
    std::uint32_t inText_ : kFieldCount = 0;
    std::uint32_t kind_ : 3 = OTHER;
    // The locator is derived from the loaded items above (see xpath()).
    std::uint32_t derivedXPath_ : 1 = false;
    // Whether the item holds what must be let go (extras, children of its
    // own): an item of a store is then destroyed when its store goes.
    std::uint32_t holding_ : 1 = false;
    DiffResultItem* parent_ = nullptr;
    // The text records (support/text_record.h) of the present fields: the
    // only one itself, or an array of them in field order.
    union {
        const char* one;
        const char** many;
    } texts_{nullptr};
    std::unique_ptr<Extras> extras_;
};

// The caller's list of top-level items, which owns them.
using DiffResultItemList = std::vector<DiffResultItemPtr>;

}  // namespace tessel
