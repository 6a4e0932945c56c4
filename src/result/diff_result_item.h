// One difference element of a result file, with its child elements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/merge_result_interface.h"
#include "platform/com_ptr.h"
#include "result/diff_result_kind.h"

namespace tessel {

class DiffResultItem {
public:
    DiffResultItem();
    ~DiffResultItem();
    DiffResultItem(const DiffResultItem&) = delete;
    DiffResultItem& operator=(const DiffResultItem&) = delete;

    const std::vector<std::unique_ptr<DiffResultItem>>& children() const { return children_; }
    DiffResultItem* parent() const { return parent_; }
    DiffResultKind kind() const { return kind_; }
    void SetKind(DiffResultKind kind) { kind_ = kind; }

    const std::string& xpath() const { return xpath_; }
    const std::string& tag() const { return tag_; }
    const std::string& shortName() const { return shortName_; }
    const std::string& oldText() const { return oldText_; }
    const std::string& newText() const { return newText_; }
    const std::string& valueText() const { return valueText_; }
    const std::string& typeInfo() const { return typeInfo_; }
    const std::string& parentInfo() const { return parentInfo_; }
    const std::string& importModePreset() const { return importModePreset_; }
    const std::string& contextInfo() const { return contextInfo_; }

    bool hasTag() const { return hasTag_; }
    bool hasXPath() const { return hasXPath_; }
    bool hasShortName() const { return hasShortName_; }
    bool hasOldText() const { return hasOldText_; }
    bool hasNewText() const { return hasNewText_; }
    bool hasValueText() const { return hasValueText_; }
    bool hasTypeInfo() const { return hasTypeInfo_; }
    bool hasParentInfo() const { return hasParentInfo_; }
    bool hasImportModePreset() const { return hasImportModePreset_; }
    bool hasContextInfo() const { return hasContextInfo_; }

    // Each setter marks its field present before it assigns the text.
    void SetXPath(std::string text) { hasXPath_ = true, xpath_ = std::move(text); }
    void SetTag(std::string text) { hasTag_ = true, tag_ = std::move(text); }
    void SetShortName(std::string text) { hasShortName_ = true, shortName_ = std::move(text); }
    void SetOldText(std::string text) { hasOldText_ = true, oldText_ = std::move(text); }
    void SetNewText(std::string text) { hasNewText_ = true, newText_ = std::move(text); }
    void SetValueText(std::string text) { hasValueText_ = true, valueText_ = std::move(text); }
    void SetTypeInfo(std::string text) { hasTypeInfo_ = true, typeInfo_ = std::move(text); }
    void SetParentInfo(std::string text) { hasParentInfo_ = true, parentInfo_ = std::move(text); }
    void SetImportModePreset(std::string text) { hasImportModePreset_ = true, importModePreset_ = std::move(text); }
    void SetContextInfo(std::string text) { hasContextInfo_ = true, contextInfo_ = std::move(text); }

    // Appends child, takes it over and becomes its parent.
    DiffResultItem& AddChild(std::unique_ptr<DiffResultItem> child);
    // Takes child out of the children and hands it back without a parent;
    // null when it is not a child. The search starts at the last child.
    std::unique_ptr<DiffResultItem> DetachChild(const DiffResultItem& child);

    // A changed element whose own value differs: both OLD and NEW are present.
    bool IsValueChange() const { return kind_ == CHANGED && hasOldText_ && hasNewText_; }

    // The item's merge-result object; null until the tree gives it one.
    INodeMergeResult* mergeResult() const { return mergeResult_.Get(); }
    // Holds a reference to object until the item goes (or another is set).
    void SetMergeResult(INodeMergeResult* object) { mergeResult_ = ComPtr<INodeMergeResult>(object); }

private:
    std::vector<std::unique_ptr<DiffResultItem>> children_;
    DiffResultKind kind_ = OTHER;
    std::string xpath_;
    std::string tag_;
    std::string shortName_;
    std::string oldText_;
    std::string newText_;
    std::string valueText_;
    std::string typeInfo_;
    std::string parentInfo_;
    std::string importModePreset_;
    std::string contextInfo_;
    bool hasTag_ = false;
    bool hasXPath_ = false;
    bool hasShortName_ = false;
    bool hasOldText_ = false;
    bool hasNewText_ = false;
    bool hasValueText_ = false;
    bool hasTypeInfo_ = false;
    bool hasParentInfo_ = false;
    bool hasImportModePreset_ = false;
    bool hasContextInfo_ = false;
    DiffResultItem* parent_ = nullptr;
    // The item's reference to its object, released when the item goes.
    ComPtr<INodeMergeResult> mergeResult_;
};

// An owned item.
using DiffResultItemPtr = std::unique_ptr<DiffResultItem>;
// The caller's list of top-level items, which owns them.
using DiffResultItemList = std::vector<DiffResultItemPtr>;

}  // namespace tessel
