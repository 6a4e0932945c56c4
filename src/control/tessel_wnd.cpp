/*
 * Puts a COM face on one DiffView: each automation method checks its out-parameters, converts
 * between BSTR or VARIANT_BOOL and the view's own types, calls the view and answers with an
 * HRESULT. The host's filter flags are kept raw and reach the view only through TakeFilters, which
 * runs before opening a window, loading, updating or rebuilding; rules and the session flag are
 * written straight into the view. Work that can throw, such as making strings, runs inside
 * GuardBoundary. In the other direction the view reports input to this object, which fires it to
 * the connection point. The tables at the end tell the COM base classes which interfaces and
 * dispatch ids exist.
 */
#include "control/tessel_wnd.h"

#include <new>
#include <string>

#include "com/guids.h"
#include "com/tessel_wnd_events.h"
#include "platform/automation/boundary.h"
#include "platform/automation/bstr.h"
#include "platform/system/shell_folders.h"
#include "platform/automation/type_library.h"
#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"

namespace tessel {
namespace {

// The third text of GetFilterInfo2, whatever the result file says.
constexpr const char* kUseUuid2 = "0";

// VARIANT_TRUE is -1, not 1, so a C++ bool must be mapped here and not merely cast.
VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
// Only VARIANT_TRUE counts as set. A host that passes 1 for true gets false from this test.
bool IsSet(VARIANT_BOOL value) { return value == VARIANT_TRUE; }

// Hands out every text or none: the out-parameters change only when all of
// them could be made.
template <std::size_t N>
HRESULT HandOut(const std::string_view (&texts)[N], BSTR* const (&outs)[N]) {
    // Two passes keep the all-or-nothing rule. If the second of two texts fails, the return comes
    // before the first out-parameter has been written.
    return GuardBoundary([&] {
        Bstr made[N];
        for (std::size_t i = 0; i < N; ++i) {
            const HRESULT hr = NewBstr(texts[i], made[i].Put());
            if (FAILED(hr)) return hr;
        }
        // Nothing can fail from here on. Detach passes each string to the caller, who then has to
        // free it.
        for (std::size_t i = 0; i < N; ++i) *outs[i] = made[i].Detach();
        return S_OK;
    });
}

// The explicit <1> names the template. Without it the braces would also fit this overload, and the
// call could come back to itself.
HRESULT HandOut(std::string_view text, BSTR* out) { return HandOut<1>({text}, {out}); }

// Shared by the four older filter getters. A null pointer is no error for them: nothing is written
// and the answer is still S_OK.
HRESULT GetFlag(VARIANT_BOOL value, VARIANT_BOOL* out) {
    if (out != nullptr) *out = value;
    return S_OK;
}

// The events' pParams object, which the control has none of.
VARIANT NullObject() {
    // The variant holds a null pointer and so owns no reference; it can be returned by value and
    // dropped without VariantClear.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = nullptr;
    return argument;
}

}  // namespace

// This class leaves the IUnknown methods pure virtual, so it cannot be instantiated itself;
// ComObject supplies them and is what really gets created.
ComPtr<ZTesselWnd> ZTesselWnd::Create() { return ComObject<ZTesselWnd>::Create(); }

// The embedding counts on the control's identity, which is the outer
// unknown once the control is a part of an aggregate.
ZTesselWnd::ZTesselWnd()
    : SingleConnectionPointContainer(DIID__ITesselWndEvents2),
      embedding_(OleEmbedding::Create(*static_cast<ITesselWnd7*>(this), *this, CLSID_TesselWnd, kMiscStatus)) {
    // Done in the body, when every member exists, because an event from the view goes on to the
    // connection point.
    view_.SetEvents(this);
}

// The view may not call a listener that is going.
ZTesselWnd::~ZTesselWnd() { view_.SetEvents(nullptr); }

// The tree identifier travels as a plain VT_I4 value, which owns nothing and needs no clearing
// after the call.
void ZTesselWnd::FireContextMenu2(TreeIdentifier tree) {
    if (tree != tid_Source && tree != tid_Change) return;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = tree;
    connectionPoint().Fire(kDispidOnContextMenu2, argument);
}

void ZTesselWnd::FireLButtonDown() { connectionPoint().Fire(kDispidOnLButtonDown, NullObject()); }
void ZTesselWnd::FireLButtonDblClick() { connectionPoint().Fire(kDispidOnLButtonDblClick, NullObject()); }

// The view's three listener calls end here and go on to the public Fire methods, so a directly
// fired event and one caused by input take the same path.
void ZTesselWnd::OnContextMenu(TreeIdentifier tree) { FireContextMenu2(tree); }
void ZTesselWnd::OnLButtonDown() { FireLButtonDown(); }
void ZTesselWnd::OnLButtonDblClick() { FireLButtonDblClick(); }

// The filters come first because a result loaded before the window existed gets its rows during
// this call, and they should follow the flags the host has set by now.
bool ZTesselWnd::OpenWindow(std::unique_ptr<HostWindow> window) {
    TakeFilters();
    return view_.OpenWindow(std::move(window));
}

// A window that cannot be made fails the activation; nothing is thrown to
// the embedding, which has told the site of the activation already.
bool ZTesselWnd::OpenControlWindow(HWND parent, const WindowRect& bounds) {
    // Running out of memory gives the same false as a window or tree that could not be made, so
    // the caller has one failure to handle.
    try {
        return OpenWindow(HostWindow::CreateChild(parent, bounds));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ZTesselWnd::CloseControlWindow() { view_.CloseWindow(); }

HWND ZTesselWnd::ControlWindow() const {
    const HostWindow* window = view_.window();
    return window != nullptr ? window->Handle() : nullptr;
}

// The one place where the raw host values become the view's flags. The initialiser is positional,
// so its order has to stay that of the fields of FilterFlags. Any new method that makes the view
// filter its tree must call this first, or it works with the flags of the previous run.
void ZTesselWnd::TakeFilters() {
    view_.filters = {IsSet(showChanges_), IsSet(showAdded_), IsSet(showRemoved_), IsSet(showEqual_),
                     IsSet(showParentPathChanges_)};
}

STDMETHODIMP ZTesselWnd::OpenSession(DiffSessionDescriptor sdCurrent) {
    // Any descriptor other than sdDiffQEL turns the flag off again. Besides merge decisions it
    // influences row colours and decides whether GetMergeResult does anything.
    view_.developmentSession = sdCurrent == sdDiffQEL;
    return S_OK;
}

// The development flag stays: merge decisions remain available.
STDMETHODIMP ZTesselWnd::CloseSession() { return S_OK; }

STDMETHODIMP ZTesselWnd::DisplayDifferences(BSTR fileName) {
    // The file name is converted inside the guard because making the UTF-8 string allocates memory
    // and can throw.
    return GuardBoundary([&] {
        TakeFilters();
        return view_.DisplayDifferences(Utf8FromBstr(fileName));
    });
}

STDMETHODIMP ZTesselWnd::GetSelectedNodeInfo(BSTR* nodeName, BSTR* nodeXPath) {
    // S_FALSE is a success code, so FAILED does not catch it. The out-parameters are untouched in
    // that case, and a host has to compare with S_OK before it reads them. The other queries about
    // the selection or the loaded result follow the same pattern.
    if (nodeName == nullptr || nodeXPath == nullptr) return S_FALSE;
    const DiffTreeNode* node = view_.selection().selectedNode();
    if (node == nullptr) return S_FALSE;
    return GuardBoundary([&] {
        const DiffResultItem& item = node->item();
        // HandOut reads its texts through string views, so the strings behind them must live until
        // it returns; the local keeps the path alive that long.
        const std::string xpath = item.xpath();
        return HandOut({item.shortName(), xpath}, {nodeName, nodeXPath});
    });
}

STDMETHODIMP ZTesselWnd::GetFileInfo(BSTR* filenameMaster, BSTR* filenameModified) {
    // The resultLoaded test matters because the view keeps the texts of the last load after Clear.
    // Without it a cleared control would still hand out the old file names.
    if (filenameMaster == nullptr || filenameModified == nullptr || !view_.resultLoaded()) return S_FALSE;
    return HandOut({view_.masterFile(), view_.modifiedFile()}, {filenameMaster, filenameModified});
}

STDMETHODIMP ZTesselWnd::GetDiffResultContent(BSTR* fileName) {
    if (fileName == nullptr || !view_.resultLoaded()) return S_FALSE;
    // Despite the parameter's name, the host receives the view's content text and not the name of
    // the result file.
    return HandOut(view_.content(), fileName);
}

STDMETHODIMP ZTesselWnd::get_Lock(VARIANT_BOOL* pVal) {
    if (pVal == nullptr) return E_INVALIDARG;
    *pVal = AsVariantBool(locked_);
    return S_OK;
}

STDMETHODIMP ZTesselWnd::put_Lock(VARIANT_BOOL newVal) {
    // Unlike the filter flags, the lock is reduced to a bool. Putting 1 therefore reads back as
    // VARIANT_FALSE, while a filter flag set to 1 reads back as 1.
    locked_ = IsSet(newVal);
    return S_OK;
}

HRESULT ZTesselWnd::DecideAll(MergeObjectState state) {
    // S_FALSE means that there was no tree to decide on; it is not a failure.
    return GuardBoundary([&] { return view_.DecideAll(state) ? S_OK : S_FALSE; });
}

// The leading :: is needed: inside the class the bare name finds the method KeepWorkspaceObject,
// not the MergeObjectState value. The same holds for the overwrite pair.
STDMETHODIMP ZTesselWnd::KeepWorkspaceAll() { return DecideAll(::KeepWorkspaceObject); }

// The host's object name is not read: the decision is for the selection.
STDMETHODIMP ZTesselWnd::KeepWorkspaceObject(BSTR*) {
    const HRESULT hr = GuardBoundary([&] {
        view_.DecideSelected(::KeepWorkspaceObject);
        return S_OK;
    });
    // A decision that went through is answered with S_FALSE, so only a failure code tells the host
    // anything. OverwriteWorkspaceObject answers S_OK in the same situation.
    return FAILED(hr) ? hr : S_FALSE;
}

STDMETHODIMP ZTesselWnd::OverwriteWorkspaceAll() { return DecideAll(::OverwriteWorkspaceObject); }

STDMETHODIMP ZTesselWnd::OverwriteWorkspaceObject(BSTR*) {
    // DecideSelected returns nothing, so S_OK says only that no error occurred, not that an object
    // was selected or changed.
    return GuardBoundary([&] {
        view_.DecideSelected(::OverwriteWorkspaceObject);
        return S_OK;
    });
}

STDMETHODIMP ZTesselWnd::GetMergeResult(INodeMergeResult** mergeResult) {
    // Outside a development session the call succeeds and leaves the out-parameter as it was, even
    // before the null check. A host can recognise a missing object only if it set its pointer to
    // null beforehand.
    if (!view_.developmentSession) return S_OK;
    if (mergeResult == nullptr) return E_POINTER;
    // On success the object comes with a reference already added, which the host has to release.
    return view_.GetMergeResult(mergeResult) ? S_OK : E_FAIL;
}

STDMETHODIMP ZTesselWnd::GetSelectedNodeTypeInfo(BSTR* nodeType) {
    const DiffTreeNode* node = view_.selection().selectedNode();
    if (nodeType == nullptr || node == nullptr) return S_FALSE;
    // No guard is needed around this call, since HandOut brings its own.
    return HandOut(node->item().tag(), nodeType);
}

STDMETHODIMP ZTesselWnd::GetFilterInfo(BSTR* bstrUseUUID, BSTR* bstrFilter) {
    if (bstrUseUUID == nullptr || bstrFilter == nullptr || !view_.resultLoaded()) return S_FALSE;
    return HandOut({view_.useUuid(), view_.elementFilter()}, {bstrUseUUID, bstrFilter});
}

// The filter flags take effect at the next UpdateView or rebuild.
STDMETHODIMP ZTesselWnd::SetShowChanges(VARIANT_BOOL showChanges) {
    // Stored as given and judged later: after a 1 the getter returns 1, yet TakeFilters counts the
    // flag as off.
    showChanges_ = showChanges;
    return S_OK;
}
STDMETHODIMP ZTesselWnd::SetShowAdded(VARIANT_BOOL showAdded) {
    showAdded_ = showAdded;
    return S_OK;
}
STDMETHODIMP ZTesselWnd::SetShowRemoved(VARIANT_BOOL showRemoved) {
    showRemoved_ = showRemoved;
    return S_OK;
}
STDMETHODIMP ZTesselWnd::SetShowEqual(VARIANT_BOOL showEqual) {
    showEqual_ = showEqual;
    return S_OK;
}
STDMETHODIMP ZTesselWnd::GetShowChanges(VARIANT_BOOL* showChanges) { return GetFlag(showChanges_, showChanges); }
STDMETHODIMP ZTesselWnd::GetShowAdded(VARIANT_BOOL* showAdded) { return GetFlag(showAdded_, showAdded); }
STDMETHODIMP ZTesselWnd::GetShowRemoved(VARIANT_BOOL* showRemoved) { return GetFlag(showRemoved_, showRemoved); }
STDMETHODIMP ZTesselWnd::GetShowEqual(VARIANT_BOOL* showEqual) { return GetFlag(showEqual_, showEqual); }

STDMETHODIMP ZTesselWnd::UpdateView() {
    return GuardBoundary([&] {
        // This is where earlier SetShow calls reach the tree. Only filters are applied to the
        // existing nodes; changed rules need SerializeResultItems or a new load.
        TakeFilters();
        return view_.UpdateView();
    });
}

STDMETHODIMP ZTesselWnd::Clear() {
    // The raw flags here and the rules in the view survive, so the next load runs under the same
    // settings without the host repeating them.
    view_.Clear();
    return S_OK;
}

STDMETHODIMP ZTesselWnd::GetIsSelectedChange(VARIANT_BOOL* isNodeOrChildModified) {
    const DiffTreeNode* node = view_.selection().selectedNode();
    if (isNodeOrChildModified == nullptr || node == nullptr) return S_FALSE;
    *isNodeOrChildModified = AsVariantBool(node->IsChange());
    return S_OK;
}

// The answer comes from the element type of the selected item, looked up by its tag, and not from
// how deep the node sits in the tree.
STDMETHODIMP ZTesselWnd::GetIsSelectedFirstLevelObject(VARIANT_BOOL* isFirstLevelObject) {
    const DiffTreeNode* node = view_.selection().selectedNode();
    if (isFirstLevelObject == nullptr || node == nullptr) return S_FALSE;
    *isFirstLevelObject = AsVariantBool(ElementTypeCatalogue::IsFirstLevelObjectType(node->item().tag()));
    return S_OK;
}

STDMETHODIMP ZTesselWnd::GetSelectedText(VARIANT_BOOL sourceText, VARIANT_BOOL changeText, VARIANT_BOOL children,
                                         VARIANT_BOOL selectedOnly, BSTR* text) {
    if (text == nullptr) return S_FALSE;
    return GuardBoundary([&] {
        // The four options are positional: source, change, children, selected only.
        const std::optional<std::string> selected = view_.SelectedText(
            {IsSet(sourceText), IsSet(changeText), IsSet(children), IsSet(selectedOnly)});
        // No text at all gives S_FALSE and leaves the out-parameter alone, whereas an empty text
        // is still a text and is handed out with S_OK.
        return selected ? HandOut(*selected, text) : S_FALSE;
    });
}

STDMETHODIMP ZTesselWnd::CopySelectedTextToClipboard(VARIANT_BOOL sourceText, VARIANT_BOOL changeText,
                                                     VARIANT_BOOL children) {
    const HRESULT hr = GuardBoundary([&] {
        return view_.CopySelectedTextToClipboard(IsSet(sourceText), IsSet(changeText), IsSet(children)) ? S_OK
                                                                                                       : S_FALSE;
    });
    // Failure codes are folded into S_FALSE too, so the host cannot tell an empty selection from a
    // busy clipboard or exhausted memory.
    return FAILED(hr) ? S_FALSE : hr;
}

// Here a missing selection is a proper answer, VARIANT_FALSE with S_OK, and not the S_FALSE that
// the other selection queries give.
STDMETHODIMP ZTesselWnd::HasSelectedItem(VARIANT_BOOL* hasSelectedItem) {
    if (hasSelectedItem == nullptr) return S_FALSE;
    *hasSelectedItem = AsVariantBool(view_.selection().selectedNode() != nullptr);
    return S_OK;
}

STDMETHODIMP ZTesselWnd::SetShowParentPathChanges(VARIANT_BOOL showParentPathChanges) {
    showParentPathChanges_ = showParentPathChanges;
    return S_OK;
}

STDMETHODIMP ZTesselWnd::GetShowParentPathChanges(VARIANT_BOOL* showParentPathChanges) {
    // A null pointer is refused here, while the four older getters accept it silently through
    // GetFlag.
    if (showParentPathChanges == nullptr) return E_INVALIDARG;
    *showParentPathChanges = showParentPathChanges_;
    return S_OK;
}

// The rules take effect at the next SerializeResultItems or DisplayDifferences.
STDMETHODIMP ZTesselWnd::AddNaming(BSTR arTag, BSTR displayName) {
    return GuardBoundary([&] {
        // Naming is keyed by tag, so adding a tag a second time replaces its display name. The tag
        // lists below simply grow and keep duplicates.
        view_.rules.namingRules[Utf8FromBstr(arTag)] = Utf8FromBstr(displayName);
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::AddInlining(BSTR arTag) {
    return GuardBoundary([&] {
        view_.rules.inliningTags.push_back(Utf8FromBstr(arTag));
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::AddInverseInlining(BSTR arTag) {
    return GuardBoundary([&] {
        view_.rules.inverseInliningTags.push_back(Utf8FromBstr(arTag));
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::AddIgnoring(BSTR arTag) {
    return GuardBoundary([&] {
        view_.rules.ignoringTags.push_back(Utf8FromBstr(arTag));
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::AddHiding(BSTR arTag) {
    return GuardBoundary([&] {
        view_.rules.hidingTags.push_back(Utf8FromBstr(arTag));
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::AddGrouping(BSTR groupName, BSTR arTag) {
    return GuardBoundary([&] {
        // The first use of a group name creates its list, and later calls extend it: adding X and
        // then Y under the name G leaves G with both, in that order.
        view_.rules.groupingRules[Utf8FromBstr(groupName)].push_back(Utf8FromBstr(arTag));
        return S_OK;
    });
}
STDMETHODIMP ZTesselWnd::ClearNaming() {
    // Clearing changes only the stored rules. A tree already on display keeps the effect of the
    // old ones until it is rebuilt.
    view_.rules.namingRules.clear();
    return S_OK;
}
STDMETHODIMP ZTesselWnd::ClearInlining() {
    view_.rules.inliningTags.clear();
    return S_OK;
}
STDMETHODIMP ZTesselWnd::ClearInverseInlining() {
    view_.rules.inverseInliningTags.clear();
    return S_OK;
}
STDMETHODIMP ZTesselWnd::ClearIgnoring() {
    view_.rules.ignoringTags.clear();
    return S_OK;
}
STDMETHODIMP ZTesselWnd::ClearHiding() {
    view_.rules.hidingTags.clear();
    return S_OK;
}
STDMETHODIMP ZTesselWnd::ClearGrouping() {
    view_.rules.groupingRules.clear();
    return S_OK;
}

// Despite its name this writes nothing out: it builds the tree again from the items already
// loaded, without reading the file, and so makes new rules visible at low cost. The filters are
// taken as well, so one call covers both kinds of change.
STDMETHODIMP ZTesselWnd::SerializeResultItems() {
    return GuardBoundary([&] {
        TakeFilters();
        return view_.Rebuild();
    });
}

STDMETHODIMP ZTesselWnd::GetFilterInfo2(BSTR* bstrUseUUID, BSTR* bstrFilter, BSTR* bstrUseUUID2) {
    if (bstrUseUUID == nullptr || bstrFilter == nullptr || bstrUseUUID2 == nullptr || !view_.resultLoaded())
        return S_FALSE;
    // HandOut guards itself, but the string made before it can throw as well, which is why the
    // outer guard is here.
    return GuardBoundary([&] {
        const std::string useUuid2 = kUseUuid2;
        return HandOut({view_.useUuid(), view_.elementFilter(), useUuid2}, {bstrUseUUID, bstrFilter, bstrUseUUID2});
    });
}

STDMETHODIMP ZTesselWnd::GetCommonDocumentFolder(BSTR* bstrCommonDocumentFolder) {
    if (bstrCommonDocumentFolder == nullptr) return E_POINTER;
    *bstrCommonDocumentFolder = nullptr;
    // The out-parameter is null by now, so if the folder lookup or the string fails the host finds
    // null and not a stale pointer.
    return GuardBoundary([&] {
        std::string folder;
        const HRESULT hr = CommonDocumentsFolder(folder);
        return FAILED(hr) ? hr : HandOut(folder, bstrCommonDocumentFolder);
    });
}

STDMETHODIMP ZTesselWnd::SetViewMode(LONG viewMode) {
    // Only 1 turns the decision colours on; 0, 2 or any other number turns them off. Colours are
    // worked out when a row is drawn, so repainting is enough and the tree need not be rebuilt.
    view_.decisionColours = viewMode == 1;
    if (HostWindow* window = view_.window()) window->Repaint();
    // The rows take the new colours now, not when each tree next paints.
    view_.RepaintTrees();
    return S_OK;
}

STDMETHODIMP ZTesselWnd::InterfaceSupportsErrorInfo(REFIID iid) {
    // The later interfaces, ITesselWnd2 to ITesselWnd7, get S_FALSE although they are the same
    // pointer.
    return IsEqualIID(iid, IID_ITesselWnd) ? S_OK : S_FALSE;
}

STDMETHODIMP ZTesselWnd::GetClassInfo(ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    ITypeInfo* classInfo = ModuleTypeInfo(CLSID_TesselWnd);
    if (classInfo == nullptr) return E_NOTIMPL;
    // ModuleTypeInfo's pointer is handed on to the host, who will release it, so the host needs a
    // reference of its own.
    classInfo->AddRef();
    *info = classInfo;
    return S_OK;
}

STDMETHODIMP ZTesselWnd::GetGUID(DWORD kind, GUID* guid) {
    if (guid == nullptr) return E_POINTER;
    // Only the default source interface can be asked for. It has to stay the one the constructor
    // gives to the connection point, or a host would try to connect to an interface that this
    // control does not offer.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = DIID__ITesselWndEvents2;
    return S_OK;
}

ITypeInfo* ZTesselWnd::TypeInfo() { return ModuleTypeInfo(IID_ITesselWnd7); }

// Each entry pairs an IID with the base whose pointer answers it. The older IIDs can share the
// ITesselWnd7 pointer only as long as each version extends the one before it without reordering
// methods. The array is static because the returned span merely points to it. IIDs of the
// embedding do not belong here; FindOtherInterface answers those.
std::span<const ComInterfaceEntry<ZTesselWnd>> ZTesselWnd::Interfaces() {
    // Every automation interface and IDispatch are the one ITesselWnd7 pointer.
    static const ComInterfaceEntry<ZTesselWnd> entries[] = {
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd7),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd2),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd3),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd4),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd5),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_ITesselWnd6),
        InterfaceEntry<ZTesselWnd, ITesselWnd7>(IID_IDispatch),
        InterfaceEntry<ZTesselWnd, ISupportErrorInfo>(IID_ISupportErrorInfo),
        InterfaceEntry<ZTesselWnd, IConnectionPointContainer>(IID_IConnectionPointContainer),
        InterfaceEntry<ZTesselWnd, IProvideClassInfo2>(IID_IProvideClassInfo2),
        InterfaceEntry<ZTesselWnd, IProvideClassInfo2>(IID_IProvideClassInfo),
    };
    return entries;
}

// Maps names and dispatch ids to methods for late-bound callers. Hosts may have stored the ids, so
// existing numbers must stay as they are, gaps included: 31 is followed by 50, 62 by 64 and 65 by
// 70. Lock appears twice under id 3, once to read and once to write. InPointer(0) marks the first
// argument of the two object decisions as input, since a BSTR* would otherwise look like a result.
std::span<const DispatchMember> ZTesselWnd::DispatchMembers() {
    using Kind = DispatchKind;
    // Static storage again, as the span handed back does not own the entries.
    static constexpr DispatchMember members[] = {
        {"OpenSession", 1, Kind::kMethod, InvokerOf<&ITesselWnd::OpenSession>()},
        {"CloseSession", 2, Kind::kMethod, InvokerOf<&ITesselWnd::CloseSession>()},
        {"Lock", 3, Kind::kPropertyGet, InvokerOf<&ITesselWnd::get_Lock>()},
        {"Lock", 3, Kind::kPropertyPut, InvokerOf<&ITesselWnd::put_Lock>()},
        {"DisplayDifferences", 4, Kind::kMethod, InvokerOf<&ITesselWnd::DisplayDifferences>()},
        {"GetSelectedNodeInfo", 5, Kind::kMethod, InvokerOf<&ITesselWnd::GetSelectedNodeInfo>()},
        {"GetFileInfo", 6, Kind::kMethod, InvokerOf<&ITesselWnd::GetFileInfo>()},
        {"GetDiffResultContent", 7, Kind::kMethod, InvokerOf<&ITesselWnd::GetDiffResultContent>()},
        {"KeepWorkspaceAll", 8, Kind::kMethod, InvokerOf<&ITesselWnd2::KeepWorkspaceAll>()},
        {"KeepWorkspaceObject", 9, Kind::kMethod, InvokerOf<&ITesselWnd2::KeepWorkspaceObject, InPointer(0)>()},
        {"OverwriteWorkspaceAll", 10, Kind::kMethod, InvokerOf<&ITesselWnd2::OverwriteWorkspaceAll>()},
        {"OverwriteWorkspaceObject", 11, Kind::kMethod, InvokerOf<&ITesselWnd2::OverwriteWorkspaceObject, InPointer(0)>()},
        {"GetMergeResult", 12, Kind::kMethod, InvokerOf<&ITesselWnd2::GetMergeResult>()},
        {"GetSelectedNodeTypeInfo", 13, Kind::kMethod, InvokerOf<&ITesselWnd2::GetSelectedNodeTypeInfo>()},
        {"GetFilterInfo", 14, Kind::kMethod, InvokerOf<&ITesselWnd2::GetFilterInfo>()},
        {"SetShowChanges", 15, Kind::kMethod, InvokerOf<&ITesselWnd3::SetShowChanges>()},
        {"SetShowAdded", 16, Kind::kMethod, InvokerOf<&ITesselWnd3::SetShowAdded>()},
        {"SetShowRemoved", 17, Kind::kMethod, InvokerOf<&ITesselWnd3::SetShowRemoved>()},
        {"SetShowEqual", 18, Kind::kMethod, InvokerOf<&ITesselWnd3::SetShowEqual>()},
        {"GetShowChanges", 19, Kind::kMethod, InvokerOf<&ITesselWnd3::GetShowChanges>()},
        {"GetShowAdded", 20, Kind::kMethod, InvokerOf<&ITesselWnd3::GetShowAdded>()},
        {"GetShowRemoved", 21, Kind::kMethod, InvokerOf<&ITesselWnd3::GetShowRemoved>()},
        {"GetShowEqual", 22, Kind::kMethod, InvokerOf<&ITesselWnd3::GetShowEqual>()},
        {"UpdateView", 23, Kind::kMethod, InvokerOf<&ITesselWnd3::UpdateView>()},
        {"Clear", 24, Kind::kMethod, InvokerOf<&ITesselWnd3::Clear>()},
        {"GetIsSelectedChange", 25, Kind::kMethod, InvokerOf<&ITesselWnd3::GetIsSelectedChange>()},
        {"GetIsSelectedFirstLevelObject", 26, Kind::kMethod, InvokerOf<&ITesselWnd3::GetIsSelectedFirstLevelObject>()},
        {"GetSelectedText", 27, Kind::kMethod, InvokerOf<&ITesselWnd3::GetSelectedText>()},
        {"CopySelectedTextToClipboard", 28, Kind::kMethod, InvokerOf<&ITesselWnd3::CopySelectedTextToClipboard>()},
        {"HasSelectedItem", 29, Kind::kMethod, InvokerOf<&ITesselWnd3::HasSelectedItem>()},
        {"SetShowParentPathChanges", 30, Kind::kMethod, InvokerOf<&ITesselWnd4::SetShowParentPathChanges>()},
        {"GetShowParentPathChanges", 31, Kind::kMethod, InvokerOf<&ITesselWnd4::GetShowParentPathChanges>()},
        {"AddNaming", 50, Kind::kMethod, InvokerOf<&ITesselWnd5::AddNaming>()},
        {"AddInlining", 51, Kind::kMethod, InvokerOf<&ITesselWnd5::AddInlining>()},
        {"AddInverseInlining", 52, Kind::kMethod, InvokerOf<&ITesselWnd5::AddInverseInlining>()},
        {"AddIgnoring", 53, Kind::kMethod, InvokerOf<&ITesselWnd5::AddIgnoring>()},
        {"AddHiding", 54, Kind::kMethod, InvokerOf<&ITesselWnd5::AddHiding>()},
        {"AddGrouping", 55, Kind::kMethod, InvokerOf<&ITesselWnd5::AddGrouping>()},
        {"ClearNaming", 56, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearNaming>()},
        {"ClearInlining", 57, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearInlining>()},
        {"ClearInverseInlining", 58, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearInverseInlining>()},
        {"ClearIgnoring", 59, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearIgnoring>()},
        {"ClearHiding", 60, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearHiding>()},
        {"ClearGrouping", 61, Kind::kMethod, InvokerOf<&ITesselWnd5::ClearGrouping>()},
        {"SerializeResultItems", 62, Kind::kMethod, InvokerOf<&ITesselWnd5::SerializeResultItems>()},
        {"GetFilterInfo2", 64, Kind::kMethod, InvokerOf<&ITesselWnd6::GetFilterInfo2>()},
        {"GetCommonDocumentFolder", 65, Kind::kMethod, InvokerOf<&ITesselWnd6::GetCommonDocumentFolder>()},
        {"SetViewMode", 70, Kind::kMethod, InvokerOf<&ITesselWnd7::SetViewMode>()},
    };
    return members;
}

}  // namespace tessel
