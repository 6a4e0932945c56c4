#include "platform/windows/tree_view.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/windows/host_window.h"
#include "platform/windows/image_list.h"
#include "platform/windows/input_scope.h"
#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"
#include "platform/windows/win32/tree_view_win32.h"

namespace tessel {
namespace {

// No TVS_SHOWSELALWAYS: the observer paints the selection itself.
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                         TVS_LINESATROOT | TVS_DISABLEDRAGDROP;
// The longest text read back, in UTF-16 units.
constexpr std::size_t kMaxText = std::size_t{1} << 20;

struct SortContext {
    TreeCompareFunction compare;
    LPARAM caller;
};

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class Win32TreeView;

// The subclassed tree-view windows of the process, each with its object (null
// once the object let go of a window that lives on) and comctl32's window
// procedure, which the view's own one passes messages on to. Not window
// properties: Wine asks its server for each one read, which cost tens of
// microseconds on every message to a view.
class SubclassTable {
public:
    struct Entry {
        Win32TreeView* view;
        WNDPROC original;
    };

    static SubclassTable& Instance() {
        static SubclassTable table;
        return table;
    }

    void Add(HWND window, Win32TreeView* view, WNDPROC original) {
        const std::lock_guard lock(mutex_);
        entries_.insert_or_assign(window, Entry{view, original});
    }

    void ForgetView(HWND window) {
        const std::lock_guard lock(mutex_);
        if (const auto found = entries_.find(window); found != entries_.end()) found->second.view = nullptr;
    }

    void Remove(HWND window) {
        const std::lock_guard lock(mutex_);
        entries_.erase(window);
    }

    std::optional<Entry> Find(HWND window) const {
        const std::lock_guard lock(mutex_);
        const auto found = entries_.find(window);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<HWND, Entry> entries_;
};

int CALLBACK CompareThroughContext(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    return sort->compare(first, second, sort->caller);
}

class Win32TreeView final : public TreeView {
public:
    Win32TreeView(UniqueWindow window, int id, TreeViewObserver* observer)
        : window_(std::move(window)), id_(id), observer_(observer) {
        // Subclassed so that the observer sees the input before comctl32.
        original_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_.get(), GWLP_WNDPROC));
        SubclassTable::Instance().Add(window_.get(), this, original_);
        SetWindowLongPtrW(window_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeViewProc));
    }

    // Someone else's view: messages go to the window as it is, and the
    // default processing is the class's, whoever subclassed the window.
    explicit Win32TreeView(HWND window)
        : window_(window), id_(GetDlgCtrlID(window)), observer_(nullptr), attached_(true),
          original_(reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC))) {}

    ~Win32TreeView() override {
        // A host destroyed first took the window with it; never destroy a
        // window that reused the handle, nor one that is not ours.
        const std::optional<SubclassTable::Entry> entry =
            attached_ ? std::nullopt : SubclassTable::Instance().Find(window_.get());
        if (!entry || entry->view != this || !IsWindow(window_.get())) {
            static_cast<void>(window_.release());
            return;
        }
        SubclassTable::Instance().ForgetView(window_.get());
    }

    HWND Window() const { return window_.get(); }

    LRESULT OnInput(UINT message, WPARAM wParam, LPARAM lParam) {
        if (observer_ == nullptr) return DefaultProcessing(message, wParam, lParam);
        return observer_->OnInput(*this, message, wParam, lParam);
    }

    // comctl32 reports TVM_EXPAND only on a row's first expansion, so the
    // view's own calls notify by comparing states and silence comctl32;
    // what arrives here otherwise comes from the user.
    void OnItemExpandedNotify(const NMTREEVIEWW& info) {
        if (quiet_ > 0 || observer_ == nullptr) return;
        HTREEITEM item = info.itemNew.hItem;
        observer_->OnItemExpanded(*this, item, IsExpanded(item) ? TVE_EXPAND : TVE_COLLAPSE);
    }

    // Hands the question to the observer and the answer back to comctl32,
    // filling the row first when asked to.
    LRESULT OnCustomDrawNotify(NMTVCUSTOMDRAW& info) {
        if (observer_ == nullptr) return CDRF_DODEFAULT;
        TreeCustomDraw draw;
        draw.stage = info.nmcd.dwDrawStage;
        draw.treeId = static_cast<int>(info.nmcd.hdr.idFrom);
        draw.row = reinterpret_cast<HTREEITEM>(info.nmcd.dwItemSpec);
        draw.textColour = info.clrText;
        draw.backgroundColour = info.clrTextBk;
        const LRESULT answer = observer_->OnCustomDraw(*this, draw);
        info.clrText = draw.textColour;
        info.clrTextBk = draw.backgroundColour;
        if (draw.rowFill) {
            if (UniqueBrush brush{CreateSolidBrush(*draw.rowFill)}) FillRect(info.nmcd.hdc, &info.nmcd.rc, brush.get());
        }
        return answer;
    }

    // A host may destroy the window that parents the view (its site's
    // window) without telling the control: the view's window goes with it.
    bool HasWindow() const override { return IsWindow(Window()) != FALSE; }
    int Id() const override { return id_; }
    HWND Handle() const override { return Window(); }

    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override { return Send(message, wParam, lParam); }

    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override {
        return CallWindowProcW(original_, Window(), message, wParam, lParam);
    }

    void PressAndRelease(UINT down, UINT up, POINT point) override {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        PostMessageW(Window(), up, 0, at);
        Send(down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
        MSG queued{};
        while (PeekMessageW(&queued, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&queued);
            DispatchMessageW(&queued);
        }
    }

    void SetBounds(int x, int y, int width, int height) override { MoveWindow(Window(), x, y, width, height, TRUE); }

    WindowRect Bounds() const override {
        RECT rect{};
        if (!GetWindowRect(Window(), &rect)) return WindowRect{};
        MapWindowPoints(HWND_DESKTOP, GetParent(Window()), reinterpret_cast<POINT*>(&rect), 2);
        return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    int ItemHeight() const override { return static_cast<int>(Send(TVM_GETITEMHEIGHT)); }
    int Indent() const override { return static_cast<int>(Send(TVM_GETINDENT)); }
    int VisibleCount() const override { return static_cast<int>(Send(TVM_GETVISIBLECOUNT)); }

    void SetImageList(const ImageList& images) override {
        if (HIMAGELIST list = ImageListHandle(images)) Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    }

    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) override {
        return InsertItemWith({.text = text, .parent = parent, .after = after});
    }

    HTREEITEM InsertItemWith(const TreeItemToInsert& item) override {
        const HTREEITEM parent = item.parent == nullptr ? TVI_ROOT : item.parent;
        HTREEITEM after = item.after == nullptr ? TVI_LAST : item.after;
        // comctl32 on Windows does not check that after is a child of parent.
        if (after != TVI_FIRST && after != TVI_LAST && ParentOf(after) != parent) after = TVI_LAST;
        std::u16string wide = Utf16FromUtf8(item.text);
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = reinterpret_cast<LPWSTR>(wide.data());
        insert.item.iImage = item.image;
        insert.item.iSelectedImage = item.image;
        insert.item.lParam = item.data;
        insert.item.state = item.state;
        insert.item.stateMask = item.state;
        return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    bool SetItemData(HTREEITEM item, LPARAM data) override {
        TVITEMW info = Item(item, TVIF_PARAM);
        info.lParam = data;
        return SetItem(info);
    }

    LPARAM GetItemData(HTREEITEM item) const override {
        TVITEMW info = Item(item, TVIF_PARAM);
        return GetItem(info) ? info.lParam : 0;
    }

    std::string GetItemText(HTREEITEM item) const override { return ReadItem(item, TVIF_TEXT, 0).text; }

    TreeItemInfo GetItemInfo(HTREEITEM item, UINT stateMask) const override {
        return ReadItem(item, TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_PARAM, stateMask);
    }

    bool SetItemImage(HTREEITEM item, int image, int selectedImage) override {
        TVITEMW info = Item(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE);
        info.iImage = image;
        info.iSelectedImage = selectedImage;
        return SetItem(info);
    }

    int GetItemImage(HTREEITEM item) const override {
        TVITEMW info = Item(item, TVIF_IMAGE);
        return GetItem(info) ? info.iImage : -1;
    }

    bool SetItemState(HTREEITEM item, UINT state, UINT mask) override {
        TVITEMW info = Item(item, TVIF_STATE);
        info.state = state;
        info.stateMask = mask;
        return SetItem(info);
    }

    UINT GetItemState(HTREEITEM item, UINT mask) const override {
        return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }

    bool Expand(HTREEITEM item, UINT action) override {
        const bool before = IsExpanded(item);
        // Under Wine, expanding an expanded row renumbers the shown rows and
        // scrolls its children into view again; on Windows it does nothing.
        if (before && action == TVE_EXPAND) return GetNextItem(item, TVGN_CHILD) != nullptr;
        bool done = false;
        {
            const Quiet quiet(*this);
            done = Send(TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)) != 0;
        }
        const bool after = IsExpanded(item);
        if (before != after && observer_ != nullptr) observer_->OnItemExpanded(*this, item, after ? TVE_EXPAND : TVE_COLLAPSE);
        return done;
    }

    bool SelectCaret(HTREEITEM item) override { return SelectShowingAncestors(TVGN_CARET, item); }
    bool SetFirstVisible(HTREEITEM item) override {
        if (item == nullptr || !SelectShowingAncestors(TVGN_FIRSTVISIBLE, item)) return false;
        if (item == GetNextItem(nullptr, TVGN_FIRSTVISIBLE)) return true;
        // Wine's comctl32 can keep a stale numbering of the rows that show
        // after rows open and close, and then stops short of the rows at the
        // end; a size notification numbers them again.
        RECT client{};
        GetClientRect(Window(), &client);
        DefaultProcessing(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
        // It answers for the caret row as for a caret chosen again, without
        // scrolling: the row above goes to the top, then the content one
        // line up, which the last page bounds alike.
        if (item != GetNextItem(nullptr, TVGN_CARET) || item == GetNextItem(nullptr, TVGN_FIRSTVISIBLE)) return true;
        if (HTREEITEM above = GetNextItem(item, TVGN_PREVIOUSVISIBLE)) {
            Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(above));
            DefaultProcessing(WM_VSCROLL, SB_LINEDOWN, 0);
        } else {
            DefaultProcessing(WM_VSCROLL, SB_TOP, 0);
        }
        return true;
    }

    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const override {
        switch (code) {
            case TVGN_ROOT:
            case TVGN_CARET:
            case TVGN_FIRSTVISIBLE: item = nullptr; break;
            case TVGN_CHILD:
                if (item == TVI_ROOT) item = nullptr;
                break;
            default:
                // comctl32 on Windows does not check these.
                if (item == nullptr || item == TVI_ROOT) return nullptr;
                break;
        }
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }

    bool DeleteItem(HTREEITEM item) override {
        return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item == nullptr ? TVI_ROOT : item)) != 0;
    }

    bool DeleteAllItems() override { return DeleteItem(TVI_ROOT); }

    bool SortChildren(HTREEITEM parent, TreeCompareFunction compare, LPARAM caller) override {
        if (compare == nullptr) return false;
        // Windows and Wine disagree on lists too short to sort; the view says false.
        HTREEITEM first = GetNextItem(parent, TVGN_CHILD);
        if (first == nullptr || GetNextItem(first, TVGN_NEXT) == nullptr) return false;
        SortContext context{compare, caller};
        TVSORTCB sort{};
        sort.hParent = parent == nullptr ? TVI_ROOT : parent;
        sort.lpfnCompare = CompareThroughContext;
        sort.lParam = reinterpret_cast<LPARAM>(&context);
        return Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)) != 0;
    }

    HTREEITEM HitTest(POINT point) const override {
        TVHITTESTINFO info{};
        info.pt = point;
        return reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }

    std::optional<WindowRect> ItemRect(HTREEITEM item, bool textOnly) const override {
        RECT rect{};
        // TVM_GETITEMRECT takes the item in the rectangle it fills.
        *reinterpret_cast<HTREEITEM*>(&rect) = item;
        if (item == nullptr || Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)) == 0) {
            return std::nullopt;
        }
        return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // comctl32 keeps its own flag and leaves the window's to the default
    // processing, which it does not call: with the window visible, every
    // change of a shown row's width or of the rows' count redraws the
    // scroll bars at once (under Wine each redraw looks the theme up in the
    // registry). The window's flag goes off with comctl32's, and on again
    // after it, with the frame (the bars) and the rows redrawn.
    void SetRedraw(bool on) override {
        if (!on) DefWindowProcW(Window(), WM_SETREDRAW, FALSE, 0);
        Send(WM_SETREDRAW, on ? TRUE : FALSE);
        if (!on) return;
        DefWindowProcW(Window(), WM_SETREDRAW, TRUE, 0);
        RedrawWindow(Window(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
    void Invalidate(bool erase) override { InvalidateRect(Window(), nullptr, erase ? TRUE : FALSE); }
    void Update() override { UpdateWindow(Window()); }

    int GetScrollPos(int bar) const override {
        if (bar == SB_HORZ) return ::GetScrollPos(Window(), SB_HORZ);
        if (bar != SB_VERT) return 0;
        // The bar keeps a stale position once it is hidden (after deleting
        // everything, say): the first visible row tells where the content is.
        int position = 0;
        for (HTREEITEM row = GetNextItem(nullptr, TVGN_FIRSTVISIBLE); row != nullptr;
             row = GetNextItem(row, TVGN_PREVIOUSVISIBLE)) {
            ++position;
        }
        return std::max(position - 1, 0);
    }

    void ScrollTo(int bar, int position) override {
        position = std::max(position, 0);
        // comctl32 reads a thumb position as a signed 16-bit number.
        if (bar == SB_HORZ) {
            Send(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::min(position, 0x7FFF)));
        } else if (bar == SB_VERT && position <= 0x7FFF) {
            // comctl32 moves the content for SB_THUMBPOSITION, unlike SetScrollPos.
            Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position));
        } else if (bar == SB_VERT) {
            // Beyond what the message carries: name the row instead.
            HTREEITEM row = GetNextItem(nullptr, TVGN_ROOT);
            for (int index = 0; row != nullptr && index < position; ++index) {
                HTREEITEM next = GetNextItem(row, TVGN_NEXTVISIBLE);
                if (next == nullptr) break;
                row = next;
            }
            SetFirstVisible(row);
        }
    }

    void SetScrollPos(int bar, int position, bool redraw) override {
        ::SetScrollPos(Window(), bar, position, redraw ? TRUE : FALSE);
    }

    void ShowScrollBar(int bar, bool show) override {
        if (bar == SB_HORZ) keepHorizontalBar_ = show;
        ::ShowScrollBar(Window(), bar, show ? TRUE : FALSE);
    }

    // comctl32 hides a horizontal bar it showed itself once nothing needs
    // it, a bar shown from outside too, and the page grows by a row: the
    // bar shown from outside comes back, so that the page stays as it was.
    void OnSize() {
        if (!keepHorizontalBar_ || (GetWindowLongPtrW(Window(), GWL_STYLE) & WS_HSCROLL) != 0) return;
        ::ShowScrollBar(Window(), SB_HORZ, TRUE);
    }

private:
    // Silences the notification route while the view itself changes rows.
    class Quiet {
    public:
        explicit Quiet(Win32TreeView& view) : view_(view) { ++view_.quiet_; }
        ~Quiet() { --view_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Win32TreeView& view_;
    };

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(Window(), message, wParam, lParam);
    }

    static TVITEMW Item(HTREEITEM item, UINT mask) {
        TVITEMW info{};
        info.mask = mask | TVIF_HANDLE;
        info.hItem = item;
        return info;
    }

    // The fields of mask (TVIF_TEXT among them) as the single reads answer
    // them, a row that is not there included.
    TreeItemInfo ReadItem(HTREEITEM item, UINT mask, UINT stateMask) const {
        // The text is copied into the buffer cut short: grow until it fits.
        std::vector<wchar_t> buffer(256);
        while (true) {
            TVITEMW info = Item(item, mask);
            info.stateMask = stateMask;
            info.pszText = buffer.data();
            info.cchTextMax = static_cast<int>(buffer.size());
            buffer[0] = L'\0';
            if (!GetItem(info)) return TreeItemInfo{};
            const std::size_t length = std::find(buffer.begin(), buffer.end(), L'\0') - buffer.begin();
            if (length + 1 < buffer.size() || buffer.size() >= kMaxText) {
                TreeItemInfo read;
                read.text = Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), length));
                if ((mask & TVIF_IMAGE) != 0) read.image = info.iImage;
                // Wine fills in every bit whatever the mask asks.
                if ((mask & TVIF_STATE) != 0) read.state = info.state & stateMask;
                if ((mask & TVIF_PARAM) != 0) read.data = info.lParam;
                return read;
            }
            buffer.assign(buffer.size() * 2, L'\0');
        }
    }

    bool GetItem(TVITEMW& info) const { return Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info)) != 0; }
    bool SetItem(TVITEMW& info) { return Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&info)) != 0; }

    bool IsExpanded(HTREEITEM item) const { return (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

    // TVM_SELECTITEM expands the row's collapsed ancestors itself: each is
    // notified once, after the message, as Expand notifies.
    bool SelectShowingAncestors(WPARAM code, HTREEITEM item) {
        std::vector<HTREEITEM> collapsed;
        for (HTREEITEM n = item == nullptr ? nullptr : ParentOf(item); n != TVI_ROOT; n = ParentOf(n)) {
            if (!IsExpanded(n)) collapsed.push_back(n);
        }
        bool done = false;
        {
            const Quiet quiet(*this);
            done = Send(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)) != 0;
        }
        for (HTREEITEM ancestor : collapsed) {
            if (IsExpanded(ancestor) && observer_ != nullptr) observer_->OnItemExpanded(*this, ancestor, TVE_EXPAND);
        }
        return done;
    }

    // TVI_ROOT for a top-level row.
    HTREEITEM ParentOf(HTREEITEM item) const {
        HTREEITEM parent = GetNextItem(item, TVGN_PARENT);
        return parent == nullptr ? TVI_ROOT : parent;
    }

    UniqueWindow window_;
    int id_;
    TreeViewObserver* observer_;
    bool attached_ = false;
    WNDPROC original_ = nullptr;
    int quiet_ = 0;
    bool keepHorizontalBar_ = false;
};

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const InputScope scope;
    const std::optional<SubclassTable::Entry> entry = SubclassTable::Instance().Find(window);
    if (!entry) return DefWindowProcW(window, message, wParam, lParam);
    if (IsTreeInput(message) && entry->view != nullptr) return entry->view->OnInput(message, wParam, lParam);
    if (message == WM_SIZE && entry->view != nullptr) {
        const LRESULT answer = CallWindowProcW(entry->original, window, message, wParam, lParam);
        entry->view->OnSize();
        return answer;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->original));
        SubclassTable::Instance().Remove(window);
    }
    return CallWindowProcW(entry->original, window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TreeView> TreeView::Create(HostWindow& parent, int id, TreeViewObserver* observer) {
    static const bool initialized = [] {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_TREEVIEW_CLASSES;
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    if (!initialized || parent.Handle() == nullptr) return nullptr;
    const WindowRect area = parent.ClientRect().value_or(WindowRect{});
    UniqueWindow window(CreateWindowExW(0, WC_TREEVIEWW, L"", kStyle, area.x, area.y, area.width, area.height,
                                        parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        CodeModule(), nullptr));
    if (!window) return nullptr;
    return std::make_unique<Win32TreeView>(std::move(window), id, observer);
}

std::unique_ptr<TreeView> TreeView::AttachChild(HWND parent, int id) {
    HWND child = parent == nullptr ? nullptr : GetDlgItem(parent, id);
    wchar_t className[32] = {};
    if (child == nullptr || GetClassNameW(child, className, 32) == 0 || lstrcmpiW(className, WC_TREEVIEWW) != 0) {
        return nullptr;
    }
    return std::make_unique<Win32TreeView>(child);
}

std::optional<TreeCustomDraw> AskRowColours(const TreeView& view, HTREEITEM row) {
    HWND window = view.Handle();
    HWND parent = GetParent(window);
    const std::optional<WindowRect> bounds = view.ItemRect(row, false);
    if (parent == nullptr || !bounds) return std::nullopt;
    // The parent may paint into the context it is given: one of its own.
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return std::nullopt;
    NMTVCUSTOMDRAW info{};
    info.nmcd.hdr.hwndFrom = window;
    info.nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    info.nmcd.hdr.code = NM_CUSTOMDRAW;
    info.nmcd.hdc = dc.get();
    info.nmcd.dwDrawStage = CDDS_PREPAINT;
    const auto ask = [&] {
        return SendMessageW(parent, WM_NOTIFY, info.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    };
    if ((ask() & CDRF_NOTIFYITEMDRAW) == 0) return std::nullopt;
    info.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    info.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(row);
    info.nmcd.rc = RECT{bounds->x, bounds->y, bounds->x + bounds->width, bounds->y + bounds->height};
    info.nmcd.uItemState = (view.GetItemState(row, TVIS_SELECTED) & TVIS_SELECTED) != 0 ? CDIS_SELECTED : 0;
    info.nmcd.lItemlParam = view.GetItemData(row);
    info.clrText = GetSysColor(COLOR_WINDOWTEXT);
    info.clrTextBk = GetSysColor(COLOR_WINDOW);
    ask();
    TreeCustomDraw draw;
    draw.stage = CDDS_ITEMPREPAINT;
    draw.treeId = static_cast<int>(info.nmcd.hdr.idFrom);
    draw.row = row;
    draw.textColour = info.clrText;
    draw.backgroundColour = info.clrTextBk;
    return draw;
}

HWND TreeViewWindow(const TreeView& view) {
    const auto* win32 = dynamic_cast<const Win32TreeView*>(&view);
    return win32 == nullptr ? nullptr : win32->Window();
}

std::optional<LRESULT> RouteTreeViewNotify(NMHDR& header) {
    if (header.code != TVN_ITEMEXPANDEDW && header.code != TVN_ITEMEXPANDEDA && header.code != NM_CUSTOMDRAW) {
        return std::nullopt;
    }
    const std::optional<SubclassTable::Entry> entry = SubclassTable::Instance().Find(header.hwndFrom);
    if (!entry || entry->view == nullptr) return std::nullopt;
    Win32TreeView* view = entry->view;
    if (header.code == NM_CUSTOMDRAW) return view->OnCustomDrawNotify(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
    // NMTREEVIEWA and NMTREEVIEWW share the layout of every field read.
    view->OnItemExpandedNotify(reinterpret_cast<const NMTREEVIEWW&>(header));
    return 0;
}

}  // namespace tessel
