// One difference element of a result file, with its child elements.
//
// Storage. An item holds one array of pointers to the texts of its present
// fields, in the order of the fields: the items of one load live in that
// load's DiffResultItemStore, which holds their texts (tags and the other
// attribute texts that repeat, once each), these arrays and their arrays of
// children, and the store goes with the top-level item, all at once: its
// items are not destroyed one by one unless one of them came to hold
// something that must be let go (a merge-result object, children added
// later). An item made on its own keeps the texts its setters are given
// itself. A loaded item's locator is not stored: it is derived from the
// tags and short names of the loaded items above it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/merge_result_interface.h"
#include "platform/com_ptr.h"
#include "result/child_array.h"
#include "result/diff_result_kind.h"
#include "result/text_record.h"

namespace tessel {

class DiffResultItem;
class DiffResultItemStore;

// Deletes an item that was allocated on its own; an item of a store is only
// let go, since its store frees it. Which one it is travels with the pointer,
// so an item is never looked at to decide.
class DiffResultItemDeleter {
public:
    DiffResultItemDeleter() = default;
    // Every std::unique_ptr<DiffResultItem> holds an item of its own.
    DiffResultItemDeleter(std::default_delete<DiffResultItem>) {}  // NOLINT: converts on purpose
    static DiffResultItemDeleter InStore() { return DiffResultItemDeleter(false); }

    bool owns() const { return owns_; }
    void operator()(DiffResultItem* item) const;

private:
    explicit DiffResultItemDeleter(bool owns) : owns_(owns) {}
    bool owns_ = true;
};

// An owned item.
using DiffResultItemPtr = std::unique_ptr<DiffResultItem, DiffResultItemDeleter>;

class DiffResultItem {
public:
    DiffResultItem();
    ~DiffResultItem();
    DiffResultItem(const DiffResultItem&) = delete;
    DiffResultItem& operator=(const DiffResultItem&) = delete;

    const ChildArray<DiffResultItemPtr>& children() const { return children_; }
    DiffResultItem* parent() const { return parent_; }
    DiffResultKind kind() const { return kind_; }
    void SetKind(DiffResultKind kind) { kind_ = kind; }

    // The locator: the text set, or for a loaded item the one derived.
    std::string xpath() const;
    // Whether the locator is derived: it is then the steps of the loaded
    // items from the outermost down to this one.
    bool derivesXPath() const { return derivedXPath_; }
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

    // Appends child, takes it over and becomes its parent.
    DiffResultItem& AddChild(DiffResultItemPtr child);
    // Takes child out of the children and hands it back without a parent;
    // null when it is not a child. The search starts at the last child.
    DiffResultItemPtr DetachChild(const DiffResultItem& child);

    // A changed element whose own value differs: both OLD and NEW are present.
    bool IsValueChange() const { return kind_ == CHANGED && hasOldText() && hasNewText(); }

    // The item's merge-result object; null until the tree gives it one.
    INodeMergeResult* mergeResult() const { return mergeResult_.Get(); }
    // Holds a reference to object until the item goes (or another is set).
    void SetMergeResult(INodeMergeResult* object);

    // The text fields, in the order of their presence flags.
    enum Field { kXPath, kTag, kShortName, kOldText, kNewText, kValueText, kTypeInfo, kParentInfo,
                 kImportModePreset, kContextInfo, kFieldCount };

private:
    friend class DiffResultItemStore;

    bool Has(Field field) const { return (present_ >> field & 1u) != 0; }
    // Where field's record is among those of the present fields.
    std::size_t IndexOf(Field field) const { return std::popcount(present_ & ((1u << field) - 1u)); }
    std::string_view Text(Field field) const {
        return Has(field) ? ReadTextRecord(texts_[IndexOf(field)]) : std::string_view();
    }
    void Keep(Field field, std::string_view text);
    // size bytes at a multiple of align that live as long as the item: of
    // its store, or of its own.
    void* Memory(std::size_t size, std::size_t align);
    // Tells the item's store, if it has one, that its items must be
    // destroyed one by one when it goes.
    void MarkHolding();

    ChildArray<DiffResultItemPtr> children_;
    DiffResultItem* parent_ = nullptr;
    // The text records (result/text_record.h) of the present fields.
    const char** texts_ = nullptr;
    // The memory of the texts given to the setters of an item without a store.
    std::forward_list<std::unique_ptr<std::byte[]>> ownMemory_;
    // The item's reference to its object, released when the item goes.
    ComPtr<INodeMergeResult> mergeResult_;
    // Of the top-level item of a load, the store it owns, of the items below
    // it; of an item of a store, that store.
    DiffResultItemStore* store_ = nullptr;
    DiffResultKind kind_ = OTHER;
    // One bit for each present field, bit i for Field i.
    std::uint16_t present_ = 0;
    bool ownsStore_ = false;
    // The locator is derived from the loaded items above (see xpath()).
    bool derivedXPath_ = false;
};

// The caller's list of top-level items, which owns them.
using DiffResultItemList = std::vector<DiffResultItemPtr>;

}  // namespace tessel
