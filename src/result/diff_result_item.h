// One difference element of a result file, with its child elements.
//
// Storage. An item holds its texts by pointer: the items of one load live in
// that load's DiffResultItemStore, which holds their texts (tags and the
// other attribute texts that repeat, once each), and the store goes with the
// top-level item, all at once. An item made on its own keeps the texts its
// setters are given itself. A loaded item's locator is not stored: it is
// derived from the tags and short names of the loaded items above it.
#pragma once

#include <array>
#include <forward_list>
#include <memory>
#include <string>
#include <vector>

#include "com/merge_result_interface.h"
#include "platform/com_ptr.h"
#include "result/diff_result_kind.h"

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

    const std::vector<DiffResultItemPtr>& children() const { return children_; }
    DiffResultItem* parent() const { return parent_; }
    DiffResultKind kind() const { return kind_; }
    void SetKind(DiffResultKind kind) { kind_ = kind; }

    // The locator: the text set, or for a loaded item the one derived.
    std::string xpath() const;
    const std::string& tag() const { return Text(kTag); }
    const std::string& shortName() const { return Text(kShortName); }
    const std::string& oldText() const { return Text(kOldText); }
    const std::string& newText() const { return Text(kNewText); }
    const std::string& valueText() const { return Text(kValueText); }
    const std::string& typeInfo() const { return Text(kTypeInfo); }
    const std::string& parentInfo() const { return Text(kParentInfo); }
    const std::string& importModePreset() const { return Text(kImportModePreset); }
    const std::string& contextInfo() const { return Text(kContextInfo); }

    bool hasTag() const { return Has(kTag); }
    bool hasXPath() const { return Has(kXPath); }
    bool hasShortName() const { return Has(kShortName); }
    bool hasOldText() const { return Has(kOldText); }
    bool hasNewText() const { return Has(kNewText); }
    bool hasValueText() const { return Has(kValueText); }
    bool hasTypeInfo() const { return Has(kTypeInfo); }
    bool hasParentInfo() const { return Has(kParentInfo); }
    bool hasImportModePreset() const { return Has(kImportModePreset); }
    bool hasContextInfo() const { return Has(kContextInfo); }

    // Each setter marks its field present and gives it the text.
    void SetXPath(std::string text) { derivedXPath_ = false, Keep(kXPath, std::move(text)); }
    void SetTag(std::string text) { Keep(kTag, std::move(text)); }
    void SetShortName(std::string text) { Keep(kShortName, std::move(text)); }
    void SetOldText(std::string text) { Keep(kOldText, std::move(text)); }
    void SetNewText(std::string text) { Keep(kNewText, std::move(text)); }
    void SetValueText(std::string text) { Keep(kValueText, std::move(text)); }
    void SetTypeInfo(std::string text) { Keep(kTypeInfo, std::move(text)); }
    void SetParentInfo(std::string text) { Keep(kParentInfo, std::move(text)); }
    void SetImportModePreset(std::string text) { Keep(kImportModePreset, std::move(text)); }
    void SetContextInfo(std::string text) { Keep(kContextInfo, std::move(text)); }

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
    void SetMergeResult(INodeMergeResult* object) { mergeResult_ = ComPtr<INodeMergeResult>(object); }

    // The text fields, in the order of their presence flags.
    enum Field { kXPath, kTag, kShortName, kOldText, kNewText, kValueText, kTypeInfo, kParentInfo,
                 kImportModePreset, kContextInfo, kFieldCount };

private:
    friend class DiffResultItemStore;

    bool Has(Field field) const { return texts_[field] != nullptr; }
    const std::string& Text(Field field) const;
    void Keep(Field field, std::string text);

    std::vector<DiffResultItemPtr> children_;
    DiffResultItem* parent_ = nullptr;
    // Null while a field is absent.
    std::array<const std::string*, kFieldCount> texts_{};
    // The texts given to the setters.
    std::forward_list<std::string> ownTexts_;
    // The item's reference to its object, released when the item goes.
    ComPtr<INodeMergeResult> mergeResult_;
    // Of the top-level item of a load: the store of the items below it.
    std::unique_ptr<DiffResultItemStore> store_;
    DiffResultKind kind_ = OTHER;
    // The locator is derived from the loaded items above (see xpath()).
    bool derivedXPath_ = false;
};

// The caller's list of top-level items, which owns them.
using DiffResultItemList = std::vector<DiffResultItemPtr>;

}  // namespace tessel
