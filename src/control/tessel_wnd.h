// The ActiveX control object: a thin COM shell around one DiffView that
// answers the seven automation interfaces with one pointer, keeps the values
// the host set exactly as given, and turns them into the view's settings
// when a sequence runs. It hears the view's input and fires it to the sinks
// of its one connection point, for _ITesselWndEvents2.
#pragma once

#include <memory>
#include <span>

#include "com/com_object.h"
#include "com/connection_point.h"
#include "com/dispatch.h"
#include "com/tessel_wnd_interface.h"
#include "control/diff_view.h"
#include "platform/windows/host_window.h"
#include "com/ole/ole_embedding.h"

namespace tessel {

// DiffViewEvents is a public base so that the view's calls can be made on
// the control as on any listener; its methods are not the control's own API.
class ZTesselWnd : public DispatchImpl<ZTesselWnd, ITesselWnd7>,
                   public ISupportErrorInfo,
                   public IProvideClassInfo2,
                   public SingleConnectionPointContainer,
                   public DiffViewEvents,
                   private EmbeddedControl {
public:
    // OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT
    // | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST.
    static constexpr DWORD kMiscStatus = 131473;

    // A new control holding one reference; empty when memory runs out.
    static ComPtr<ZTesselWnd> Create();

    // The control's window, as the host's site gives it: the trees are made
    // in it, and a result loaded before shows there. False when the window
    // or one of its trees cannot be made.
    bool OpenWindow(std::unique_ptr<HostWindow> window);
    DiffView& view() { return view_; }
    const DiffView& view() const { return view_; }

    // The events, to every sink of the connection point (none without one).
    // The tree is tid_Source or tid_Change; any other value fires nothing.
    void FireContextMenu2(TreeIdentifier tree);
    void FireLButtonDown();
    void FireLButtonDblClick();

    // One IUnknown for every interface branch; ComObject implements it.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

    // ITesselWnd
    STDMETHODIMP OpenSession(DiffSessionDescriptor sdCurrent) override;
    STDMETHODIMP CloseSession() override;
    STDMETHODIMP DisplayDifferences(BSTR fileName) override;
    STDMETHODIMP GetSelectedNodeInfo(BSTR* nodeName, BSTR* nodeXPath) override;
    STDMETHODIMP GetFileInfo(BSTR* filenameMaster, BSTR* filenameModified) override;
    STDMETHODIMP GetDiffResultContent(BSTR* fileName) override;
    STDMETHODIMP get_Lock(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_Lock(VARIANT_BOOL newVal) override;
    // ITesselWnd2
    STDMETHODIMP KeepWorkspaceAll() override;
    STDMETHODIMP KeepWorkspaceObject(BSTR* objectName) override;
    STDMETHODIMP OverwriteWorkspaceAll() override;
    STDMETHODIMP OverwriteWorkspaceObject(BSTR* objectName) override;
    STDMETHODIMP GetMergeResult(INodeMergeResult** mergeResult) override;
    STDMETHODIMP GetSelectedNodeTypeInfo(BSTR* nodeType) override;
    STDMETHODIMP GetFilterInfo(BSTR* bstrUseUUID, BSTR* bstrFilter) override;
    // ITesselWnd3
    STDMETHODIMP SetShowChanges(VARIANT_BOOL showChanges) override;
    STDMETHODIMP SetShowAdded(VARIANT_BOOL showAdded) override;
    STDMETHODIMP SetShowRemoved(VARIANT_BOOL showRemoved) override;
    STDMETHODIMP SetShowEqual(VARIANT_BOOL showEqual) override;
    STDMETHODIMP GetShowChanges(VARIANT_BOOL* showChanges) override;
    STDMETHODIMP GetShowAdded(VARIANT_BOOL* showAdded) override;
    STDMETHODIMP GetShowRemoved(VARIANT_BOOL* showRemoved) override;
    STDMETHODIMP GetShowEqual(VARIANT_BOOL* showEqual) override;
    STDMETHODIMP UpdateView() override;
    STDMETHODIMP Clear() override;
    STDMETHODIMP GetIsSelectedChange(VARIANT_BOOL* isNodeOrChildModified) override;
    STDMETHODIMP GetIsSelectedFirstLevelObject(VARIANT_BOOL* isFirstLevelObject) override;
    STDMETHODIMP GetSelectedText(VARIANT_BOOL sourceText, VARIANT_BOOL changeText, VARIANT_BOOL children,
                                 VARIANT_BOOL selectedOnly, BSTR* text) override;
    STDMETHODIMP CopySelectedTextToClipboard(VARIANT_BOOL sourceText, VARIANT_BOOL changeText,
                                             VARIANT_BOOL children) override;
    STDMETHODIMP HasSelectedItem(VARIANT_BOOL* hasSelectedItem) override;
    // ITesselWnd4
    STDMETHODIMP SetShowParentPathChanges(VARIANT_BOOL showParentPathChanges) override;
    STDMETHODIMP GetShowParentPathChanges(VARIANT_BOOL* showParentPathChanges) override;
    // ITesselWnd5
    STDMETHODIMP AddNaming(BSTR arTag, BSTR displayName) override;
    STDMETHODIMP AddInlining(BSTR arTag) override;
    STDMETHODIMP AddInverseInlining(BSTR arTag) override;
    STDMETHODIMP AddIgnoring(BSTR arTag) override;
    STDMETHODIMP AddHiding(BSTR arTag) override;
    STDMETHODIMP AddGrouping(BSTR groupName, BSTR arTag) override;
    STDMETHODIMP ClearNaming() override;
    STDMETHODIMP ClearInlining() override;
    STDMETHODIMP ClearInverseInlining() override;
    STDMETHODIMP ClearIgnoring() override;
    STDMETHODIMP ClearHiding() override;
    STDMETHODIMP ClearGrouping() override;
    STDMETHODIMP SerializeResultItems() override;
    // ITesselWnd6
    STDMETHODIMP GetFilterInfo2(BSTR* bstrUseUUID, BSTR* bstrFilter, BSTR* bstrUseUUID2) override;
    STDMETHODIMP GetCommonDocumentFolder(BSTR* bstrCommonDocumentFolder) override;
    // ITesselWnd7
    STDMETHODIMP SetViewMode(LONG viewMode) override;
    // ISupportErrorInfo: rich error information for ITesselWnd only.
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;
    // IProvideClassInfo2: the coclass TesselWnd's type information (E_NOTIMPL
    // without a type library), and _ITesselWndEvents2 as the default source,
    // the one interface the connection point takes.
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    // IDispatch's type information: ITesselWnd7's, from the module's type
    // library; null without one.
    static ITypeInfo* TypeInfo();

    static std::span<const ComInterfaceEntry<ZTesselWnd>> Interfaces();
    // The standard control interfaces, after the table: the embedding's.
    void* FindOtherInterface(REFIID iid) { return embedding_->Find(iid); }
    // The last reference went: the site's references go while the control
    // is still whole; its window goes with it.
    void FinalRelease() { embedding_->Detach(); }
    static std::span<const DispatchMember> DispatchMembers();

protected:
    ZTesselWnd();
    ~ZTesselWnd();

private:
    void OnContextMenu(TreeIdentifier tree) override;
    void OnLButtonDown() override;
    void OnLButtonDblClick() override;

    // In-place activation opens the control's window in the site's window;
    // deactivation closes it.
    bool OpenControlWindow(HWND parent, const WindowRect& bounds) override;
    void CloseControlWindow() override;
    HWND ControlWindow() const override;

    // The filter flags as the view takes them: each set only when it is -1.
    void TakeFilters();
    HRESULT DecideAll(MergeObjectState state);

    DiffView view_;
    bool locked_ = false;
    // As the host set them: any 16-bit value is kept and handed back.
    VARIANT_BOOL showChanges_ = VARIANT_TRUE;
    VARIANT_BOOL showAdded_ = VARIANT_TRUE;
    VARIANT_BOOL showRemoved_ = VARIANT_TRUE;
    VARIANT_BOOL showEqual_ = VARIANT_FALSE;
    VARIANT_BOOL showParentPathChanges_ = VARIANT_TRUE;
    // Goes before the view, whose window it refers to.
    std::unique_ptr<OleEmbedding> embedding_;
};

}  // namespace tessel
