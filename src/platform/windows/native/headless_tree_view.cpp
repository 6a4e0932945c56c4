#include "platform/windows/native/headless_tree_view.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/windows/image_list.h"
#include "platform/windows/input_scope.h"
#include "platform/windows/native/headless_tree_view_check.h"
#include "platform/windows/system_colours.h"

namespace tessel {
namespace {

// Handles are spaced like aligned pointers, far from the negative TVI_*
// values: a row's place in the view's storage and how often the place has
// been used before, so that no handle is handed out twice in a view's life.
constexpr std::uintptr_t kHandleBase = 0x10000;
constexpr std::uintptr_t kHandleStep = 0x10;
// A place used this often is not used again.
constexpr std::uint32_t kLastGeneration = 0xFFFFFF;

// Rows are made this many at a time.
constexpr std::size_t kRowBlock = 1024;

std::uintptr_t HandleKey(std::size_t place, std::uint32_t generation) {
    return kHandleBase + ((std::uintptr_t{generation} << 32) | place) * kHandleStep;
}

std::size_t PlaceOf(std::uintptr_t key) { return ((key - kHandleBase) / kHandleStep) & 0xFFFFFFFFu; }

// A rough stand-in for the default font and layout, enough to tell rows that
// fit the window from rows that need the horizontal scroll bar.
constexpr int kIndent = 19;
constexpr int kImageWidth = 19;
constexpr int kCharWidth = 6;
constexpr int kTextMargin = 4;

int CodePoints(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

struct HeadlessTreeView::Node {
    // The row's handle; 0 while its place is free.
    std::uintptr_t key = 0;
    std::string text;
    LPARAM data = 0;
    // Beside the other four-byte fields, so that a row packs tightly.
    std::uint32_t generation = 0;
    // The rows its children show, each with the rows below it where that
    // child is expanded; they show under this row while it is expanded. The
    // invisible root's are all the shown rows. Kept as rows change, so that
    // a row's index costs its depth and its siblings, not the rows above it.
    int rowsBelow = 0;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* prev = nullptr;
    Node* next = nullptr;
};

namespace {

// Every view of the process, so that a handle or a parent's child id can be
// taken for its view.
std::unordered_set<HeadlessTreeView*>& LiveViews() {
    static std::unordered_set<HeadlessTreeView*> views;
    return views;
}

}  // namespace

HeadlessTreeView::HeadlessTreeView(int id, TreeViewObserver* observer, HostWindow* parent)
    : id_(id), observer_(observer), parent_(parent), root_(std::make_unique<Node>()) {
    LiveViews().insert(this);
}

HeadlessTreeView::~HeadlessTreeView() {
    LiveViews().erase(this);
    if (focused_ == this) focused_ = nullptr;
}

HeadlessTreeView* HeadlessTreeView::FromHandle(HWND window) {
    // The handle of a headless view is the object itself.
    auto* view = reinterpret_cast<HeadlessTreeView*>(window);
    return LiveViews().contains(view) ? view : nullptr;
}

HeadlessTreeView* HeadlessTreeView::ChildOf(HWND parent, int id) {
    if (parent == nullptr) return nullptr;
    for (HeadlessTreeView* view : LiveViews()) {
        if (view->id_ == id && view->parent_ != nullptr && view->parent_->Handle() == parent) return view;
    }
    return nullptr;
}

HeadlessTreeView::Node* HeadlessTreeView::Find(HTREEITEM item) const {
    const auto key = reinterpret_cast<std::uintptr_t>(item);
    if (key < kHandleBase || (key - kHandleBase) % kHandleStep != 0) return nullptr;
    const std::size_t place = PlaceOf(key);
    if (place >= places_ || Place(place).key != key) return nullptr;
    return &Place(place);
}

HeadlessTreeView::Node& HeadlessTreeView::Place(std::size_t place) const {
    return rowBlocks_[place / kRowBlock][place % kRowBlock];
}

void HeadlessTreeView::Free(Node& node, std::size_t place) {
    const std::uint32_t generation = node.generation;
    node = Node();
    node.generation = generation;
    if (generation < kLastGeneration) freePlaces_.push_back(place);
}

HeadlessTreeView::Node* HeadlessTreeView::FindParent(HTREEITEM item) const {
    if (item == nullptr || item == TVI_ROOT) return root_.get();
    return Find(item);
}

HTREEITEM HeadlessTreeView::Handle(const Node* node) {
    return node == nullptr ? nullptr : reinterpret_cast<HTREEITEM>(node->key);
}

bool HeadlessTreeView::ShowsChildren(const Node& node) {
    return (node.state & TVIS_EXPANDED) != 0 && node.first != nullptr;
}

bool HeadlessTreeView::IsDescendant(const Node* node, const Node* ancestor) {
    for (const Node* n = node == nullptr ? nullptr : node->parent; n != nullptr; n = n->parent) {
        if (n == ancestor) return true;
    }
    return false;
}

int HeadlessTreeView::Rows(const Node& node) {
    return 1 + ((node.state & TVIS_EXPANDED) != 0 ? node.rowsBelow : 0);
}

void HeadlessTreeView::AddRows(Node* parent, int rows) {
    // Up to the root, or to the first collapsed row, whose own count of rows
    // stays what it was.
    for (Node* n = parent; n != nullptr && rows != 0; n = n->parent) {
        n->rowsBelow += rows;
        if (n == root_.get() || (n->state & TVIS_EXPANDED) == 0) break;
    }
}

void HeadlessTreeView::SetState(Node& node, UINT state) {
    const int before = Rows(node);
    node.state = state;
    AddRows(node.parent, Rows(node) - before);
}

bool HeadlessTreeView::IsShownRow(const Node& node) const {
    for (const Node* n = node.parent; n != nullptr && n != root_.get(); n = n->parent) {
        if ((n->state & TVIS_EXPANDED) == 0) return false;
    }
    return true;
}

// Like comctl32, the walks do not ask whether the starting row itself is
// visible.
HeadlessTreeView::Node* HeadlessTreeView::NextVisible(const Node* node) const {
    if (ShowsChildren(*node)) return node->first;
    return NextVisibleAfterSubtree(node);
}

HeadlessTreeView::Node* HeadlessTreeView::NextVisibleAfterSubtree(const Node* node) const {
    for (const Node* n = node; n != nullptr && n != root_.get(); n = n->parent) {
        if (n->next != nullptr) return n->next;
    }
    return nullptr;
}

HeadlessTreeView::Node* HeadlessTreeView::PreviousVisible(const Node* node) const {
    if (node->prev != nullptr) {
        Node* n = node->prev;
        while (ShowsChildren(*n)) n = n->last;
        return n;
    }
    return node->parent == root_.get() ? nullptr : node->parent;
}

HeadlessTreeView::Node* HeadlessTreeView::FirstRow() const { return root_->first; }

HeadlessTreeView::Node* HeadlessTreeView::LastRow() const {
    Node* n = root_->last;
    while (n != nullptr && ShowsChildren(*n)) n = n->last;
    return n;
}

int HeadlessTreeView::Depth(const Node& node) {
    int depth = 0;
    for (const Node* n = node.parent; n != nullptr; n = n->parent) ++depth;
    return depth;
}

HeadlessTreeView::Node* HeadlessTreeView::StepRows(Node* node, int count) const {
    for (; count > 0 && NextVisible(node) != nullptr; --count) node = NextVisible(node);
    for (; count < 0 && PreviousVisible(node) != nullptr; ++count) node = PreviousVisible(node);
    return node;
}

int HeadlessTreeView::VisibleRowCount() const { return root_->rowsBelow; }

int HeadlessTreeView::RowsBefore(const Node& node) {
    // Counted from both ends of the siblings at once, so that it costs no
    // more than the shorter way.
    const Node& parent = *node.parent;
    int before = 0;
    int after = 0;
    for (const Node *ahead = parent.first, *behind = parent.last;; ahead = ahead->next, behind = behind->prev) {
        if (ahead == &node) return before;
        if (behind == &node) return parent.rowsBelow - after - Rows(node);
        before += Rows(*ahead);
        after += Rows(*behind);
    }
}

int HeadlessTreeView::RowIndex(const Node* node) const {
    if (node == nullptr || node == root_.get()) return -1;
    int index = 0;
    for (const Node* n = node; n != root_.get(); n = n->parent) {
        index += RowsBefore(*n);
        if (n->parent == root_.get()) break;
        // A row under a collapsed one does not show.
        if ((n->parent->state & TVIS_EXPANDED) == 0) return -1;
        ++index;
    }
    return index;
}

HeadlessTreeView::Node* HeadlessTreeView::RowAt(int index) const {
    if (index < 0 || index >= VisibleRowCount()) return nullptr;
    const Node* parent = root_.get();
    for (;;) {
        // The child whose rows hold the index, looked for from the nearer end.
        Node* n = nullptr;
        if (index < parent->rowsBelow / 2) {
            for (n = parent->first; index >= Rows(*n); n = n->next) index -= Rows(*n);
        } else {
            int fromEnd = parent->rowsBelow - index;
            for (n = parent->last; fromEnd > Rows(*n); n = n->prev) fromEnd -= Rows(*n);
            index = Rows(*n) - fromEnd;
        }
        if (index == 0) return n;
        --index;
        parent = n;
    }
}

int HeadlessTreeView::ContentWidth() const {
    int widest = 0;
    int depth = 1;
    const Node* n = FirstRow();
    while (n != nullptr) {
        const int width = depth * kIndent + (hasImages_ ? kImageWidth : 0) + kTextMargin + kCharWidth * CodePoints(n->text);
        widest = std::max(widest, width);
        if (ShowsChildren(*n)) {
            n = n->first;
            ++depth;
            continue;
        }
        while (n != nullptr && n != root_.get() && n->next == nullptr) {
            n = n->parent;
            --depth;
        }
        n = (n == nullptr || n == root_.get()) ? nullptr : n->next;
    }
    return widest;
}

void HeadlessTreeView::SetBounds(int x, int y, int width, int height) {
    bounds_ = WindowRect{x, y, std::max(width, 0), std::max(height, 0)};
    ClampScroll();
    Changed();
}

int HeadlessTreeView::ClientWidth() const { return std::max(bounds_.width - 2 * kBorder, 0); }

int HeadlessTreeView::ClientHeight() const {
    return std::max(bounds_.height - 2 * kBorder - (horizontalBarShown_ ? kScrollBarHeight : 0), 0);
}

int HeadlessTreeView::Indent() const { return kIndent; }

int HeadlessTreeView::VisibleCount() const { return ClientHeight() / kItemHeight; }

void HeadlessTreeView::SetImageList(const ImageList& images) {
    imageCount_ = images.Count();
    hasImages_ = true;
    Changed();
}

HTREEITEM HeadlessTreeView::InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) {
    Node* parentNode = FindParent(parent);
    if (parentNode == nullptr) return nullptr;
    // A view at the top stays there, showing a row inserted before the first.
    const bool atTop = firstVisible_ == nullptr || firstVisible_ == FirstRow();
    Node* afterNode = after == TVI_FIRST ? nullptr : Find(after);
    if (after != TVI_FIRST && (afterNode == nullptr || afterNode->parent != parentNode)) afterNode = parentNode->last;

    Node* node = nullptr;
    try {
        std::string label(text);
        if (freePlaces_.empty()) {
            // Room for every place to come free, so that deleting rows
            // needs no memory.
            if (freePlaces_.capacity() < places_ + 1) freePlaces_.reserve(std::max<std::size_t>(64, places_ * 2));
            if (places_ % kRowBlock == 0) {
                rowBlocks_.reserve(rowBlocks_.size() + 1);
                rowBlocks_.push_back(std::make_unique<Node[]>(kRowBlock));
            }
            freePlaces_.push_back(places_++);
        }
        const std::size_t place = freePlaces_.back();
        freePlaces_.pop_back();
        node = &Place(place);
        ++node->generation;
        node->key = HandleKey(place, node->generation);
        node->text = std::move(label);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    node->parent = parentNode;
    node->prev = afterNode;
    node->next = afterNode == nullptr ? parentNode->first : afterNode->next;
    if (node->prev != nullptr) node->prev->next = node; else parentNode->first = node;
    if (node->next != nullptr) node->next->prev = node; else parentNode->last = node;
    AddRows(parentNode, 1);

    if (atTop) firstVisible_ = FirstRow();
    Changed();
    return Handle(node);
}

bool HeadlessTreeView::SetItemData(HTREEITEM item, LPARAM data) {
    Node* node = Find(item);
    if (node == nullptr) return false;
    node->data = data;
    return true;
}

LPARAM HeadlessTreeView::GetItemData(HTREEITEM item) const {
    const Node* node = Find(item);
    return node == nullptr ? 0 : node->data;
}

std::string HeadlessTreeView::GetItemText(HTREEITEM item) const {
    const Node* node = Find(item);
    return node == nullptr ? std::string() : node->text;
}

bool HeadlessTreeView::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    Node* node = Find(item);
    if (node == nullptr) return false;
    node->image = image;
    node->selectedImage = selectedImage;
    Changed();
    return true;
}

int HeadlessTreeView::GetItemImage(HTREEITEM item) const {
    const Node* node = Find(item);
    return node == nullptr ? -1 : node->image;
}

bool HeadlessTreeView::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    Node* node = Find(item);
    if (node == nullptr) return false;
    SetState(*node, (node->state & ~mask) | (state & mask));
    if ((node->state & TVIS_EXPANDED) == 0 && IsDescendant(firstVisible_, node)) {
        firstVisible_ = node;
        ClampScroll();
    }
    Changed();
    return true;
}

UINT HeadlessTreeView::GetItemState(HTREEITEM item, UINT mask) const {
    const Node* node = Find(item);
    return node == nullptr ? 0 : node->state & mask;
}

bool HeadlessTreeView::ExpandNode(Node& node) {
    if ((node.state & TVIS_EXPANDED) != 0) return false;
    SetState(node, node.state | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    ScrollChildrenIntoView(node);
    Changed();
    if (observer_ != nullptr) observer_->OnItemExpanded(*this, Handle(&node), TVE_EXPAND);
    return true;
}

void HeadlessTreeView::ScrollChildrenIntoView(const Node& node) {
    // As comctl32 does: the rows from the first to the last child (with what
    // is shown between them) should fit below the row; the view scrolls down
    // by what is missing, but never past the expanded row itself. A row at
    // or above the first visible row never scrolls.
    if (firstVisible_ == nullptr || node.first == nullptr) return;
    const int top = RowIndex(firstVisible_);
    const int row = RowIndex(&node);
    if (top < 0 || row <= top) return;
    const int position = row - top;
    const int children = node.rowsBelow - Rows(*node.last) + 1;
    const int rowsBelow = VisibleCount() - position - 1;
    if (children > rowsBelow) ScrollDown(top, std::min(children - rowsBelow, position));
}

void HeadlessTreeView::ScrollDown(int top, int rows) {
    // Keep a full page below the first row while there are rows above it.
    const int count = VisibleRowCount();
    const int page = std::max(VisibleCount(), 1);
    int target = std::min(top + rows, count - 1);
    if (count - target < page) target = std::max(count - page, 0);
    firstVisible_ = RowAt(target);
}

bool HeadlessTreeView::CollapseNode(Node& node) {
    if ((node.state & TVIS_EXPANDED) == 0) return false;
    SetState(node, node.state & ~static_cast<UINT>(TVIS_EXPANDED));
    if (IsDescendant(firstVisible_, &node)) firstVisible_ = &node;
    if (IsDescendant(caret_, &node)) MoveCaret(&node);
    ClampScroll();
    Changed();
    if (observer_ != nullptr) observer_->OnItemExpanded(*this, Handle(&node), TVE_COLLAPSE);
    return true;
}

bool HeadlessTreeView::Expand(HTREEITEM item, UINT action) {
    Node* node = Find(item);
    if (node == nullptr || node->first == nullptr) return false;
    const bool expanded = (node->state & TVIS_EXPANDED) != 0;
    switch (action & TVE_TOGGLE) {
        case TVE_COLLAPSE: return CollapseNode(*node);
        case TVE_EXPAND: ExpandNode(*node); return true;
        case TVE_TOGGLE: expanded ? CollapseNode(*node) : ExpandNode(*node); return true;
        default: return false;
    }
}

void HeadlessTreeView::MoveCaret(Node* node) {
    if (caret_ != nullptr) caret_->state &= ~static_cast<UINT>(TVIS_SELECTED);
    caret_ = node;
    if (caret_ != nullptr) caret_->state |= TVIS_SELECTED;
    Changed();
}

void HeadlessTreeView::EnsureVisible(const Node& node) {
    const int row = RowIndex(&node);
    if (row < 0) return;
    const int top = GetScrollPos(SB_VERT);
    const int page = std::max(VisibleCount(), 1);
    if (row < top) ScrollToRow(row);
    else if (row >= top + page) ScrollToRow(row - page + 1);
}

HeadlessTreeView::Node* HeadlessTreeView::ShowRow(HTREEITEM item) {
    Node* node = Find(item);
    if (node == nullptr) return nullptr;
    // Handles, not nodes: an observer may delete rows while it is notified.
    std::vector<HTREEITEM> collapsed;
    for (Node* n = node->parent; n != root_.get(); n = n->parent) {
        if ((n->state & TVIS_EXPANDED) == 0) collapsed.push_back(Handle(n));
    }
    for (HTREEITEM ancestor : collapsed) {
        if (Node* n = Find(ancestor)) ExpandNode(*n);
    }
    return Find(item);
}

bool HeadlessTreeView::SelectCaret(HTREEITEM item) {
    if (item == nullptr) {
        MoveCaret(nullptr);
        return true;
    }
    Node* node = ShowRow(item);
    if (node == nullptr) return false;
    // comctl32 leaves the caret row's state alone when it is chosen again.
    if (node != caret_) MoveCaret(node);
    EnsureVisible(*node);
    return true;
}

bool HeadlessTreeView::SetFirstVisible(HTREEITEM item) {
    const Node* node = ShowRow(item);
    if (node == nullptr) return false;
    ScrollToRow(RowIndex(node));
    return true;
}

HTREEITEM HeadlessTreeView::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
        case TVGN_ROOT: return Handle(FirstRow());
        case TVGN_CARET: return Handle(caret_);
        case TVGN_FIRSTVISIBLE: return Handle(firstVisible_);
        case TVGN_CHILD: {
            const Node* parent = FindParent(item);
            return parent == nullptr ? nullptr : Handle(parent->first);
        }
        default: break;
    }
    const Node* node = Find(item);
    if (node == nullptr) return nullptr;
    switch (code) {
        case TVGN_NEXT: return Handle(node->next);
        case TVGN_PREVIOUS: return Handle(node->prev);
        case TVGN_PARENT: return node->parent == root_.get() ? nullptr : Handle(node->parent);
        case TVGN_NEXTVISIBLE: return Handle(NextVisible(node));
        case TVGN_PREVIOUSVISIBLE: return Handle(PreviousVisible(node));
        default: return nullptr;
    }
}

bool HeadlessTreeView::DeleteItem(HTREEITEM item) {
    if (item == nullptr || item == TVI_ROOT) return DeleteAllItems();
    Node* node = Find(item);
    if (node == nullptr) return false;

    const bool caretGoes = caret_ == node || IsDescendant(caret_, node);
    Node* newCaret = caret_;
    if (caretGoes) {
        newCaret = node->next != nullptr ? node->next : node->parent != root_.get() ? node->parent : node->prev;
        caret_ = nullptr;
    }
    const bool scrolled = firstVisible_ != nullptr && firstVisible_ != FirstRow();
    Node* first = firstVisible_;
    if (first == node || IsDescendant(first, node)) {
        Node* replacement = NextVisibleAfterSubtree(node);
        first = replacement != nullptr ? replacement : PreviousVisible(node);
    }
    if (scrolled && first != nullptr && IsShownRow(*first)) {
        // comctl32 keeps the first row within the rows as counted before the
        // deletion, so a page that shrinks at the bottom rises one row a time.
        // Counted from the first row, a page at a time, so that deleting many
        // rows never counts them all.
        const int page = VisibleCount();
        int fromFirst = 0;
        for (const Node* n = first; n != nullptr && fromFirst < page; n = NextVisible(n)) ++fromFirst;
        if (fromFirst < page) {
            first = StepRows(first, fromFirst - page);
            if (first == node || IsDescendant(first, node)) first = PreviousVisible(node);
        }
    }
    firstVisible_ = first;

    Node* parent = node->parent;
    AddRows(parent, -Rows(*node));
    if (node->prev != nullptr) node->prev->next = node->next; else parent->first = node->next;
    if (node->next != nullptr) node->next->prev = node->prev; else parent->last = node->prev;

    // An explicit stack: a subtree may be far deeper than the call stack.
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        for (Node* child = n->first; child != nullptr; child = child->next) pending.push_back(child);
        Free(*n, PlaceOf(n->key));
    }

    if (firstVisible_ == nullptr) firstVisible_ = FirstRow();
    if (caretGoes) MoveCaret(newCaret);
    Changed();
    return true;
}

bool HeadlessTreeView::DeleteAllItems() {
    for (std::size_t place = 0; place < places_; ++place) {
        if (Place(place).key != 0) Free(Place(place), place);
    }
    root_->first = nullptr;
    root_->last = nullptr;
    root_->rowsBelow = 0;
    caret_ = nullptr;
    firstVisible_ = nullptr;
    horizontal_ = 0;
    horizontalBar_ = 0;
    Changed();
    return true;
}

bool HeadlessTreeView::SortChildren(HTREEITEM parent, TreeCompareFunction compare, LPARAM caller) {
    Node* parentNode = FindParent(parent);
    if (parentNode == nullptr || compare == nullptr) return false;
    std::vector<Node*> rows;
    std::vector<Node*> merged;
    try {
        for (Node* n = parentNode->first; n != nullptr; n = n->next) rows.push_back(n);
        merged.resize(rows.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (rows.size() < 2) return false;

    // A bottom-up merge sort: stable like comctl32's, and well defined whatever
    // the callback answers.
    for (std::size_t width = 1; width < rows.size(); width *= 2) {
        for (std::size_t low = 0; low < rows.size(); low += 2 * width) {
            const std::size_t middle = std::min(low + width, rows.size());
            const std::size_t high = std::min(low + 2 * width, rows.size());
            std::size_t left = low;
            std::size_t right = middle;
            std::size_t out = low;
            while (left < middle && right < high) {
                merged[out++] = compare(rows[right]->data, rows[left]->data, caller) < 0 ? rows[right++] : rows[left++];
            }
            while (left < middle) merged[out++] = rows[left++];
            while (right < high) merged[out++] = rows[right++];
        }
        rows.swap(merged);
    }

    Node* prev = nullptr;
    for (Node* n : rows) {
        n->prev = prev;
        if (prev != nullptr) prev->next = n;
        prev = n;
    }
    rows.back()->next = nullptr;
    parentNode->first = rows.front();
    parentNode->last = rows.back();
    Changed();
    return true;
}

HTREEITEM HeadlessTreeView::HitTest(POINT point) const {
    // Outside the client area there is no row, even where the rows go on
    // below the page.
    if (point.x < 0 || point.y < 0 || point.x > ClientWidth() || point.y > ClientHeight()) return nullptr;
    return Handle(RowAt(GetScrollPos(SB_VERT) + point.y / kItemHeight));
}

std::optional<WindowRect> HeadlessTreeView::ItemRect(HTREEITEM item, bool textOnly) const {
    const Node* node = Find(item);
    const int index = node == nullptr ? -1 : RowIndex(node);
    if (index < 0) return std::nullopt;
    const int top = (index - GetScrollPos(SB_VERT)) * kItemHeight;
    if (!textOnly) return WindowRect{0, top, ClientWidth(), kItemHeight};
    const int left = Depth(*node) * kIndent + (hasImages_ ? kImageWidth : 0) - horizontal_;
    return WindowRect{left, top, kTextMargin + kCharWidth * CodePoints(node->text), kItemHeight};
}

LRESULT HeadlessTreeView::SendInput(UINT message, WPARAM wParam, LPARAM lParam) {
    const InputScope scope;
    if (IsTreeInput(message) && observer_ != nullptr) return observer_->OnInput(*this, message, wParam, lParam);
    return DefaultProcessing(message, wParam, lParam);
}

void HeadlessTreeView::PressAndRelease(UINT down, UINT up, POINT point) {
    const InputScope scope;
    const LPARAM at = MAKELPARAM(point.x, point.y);
    releaseTaken_ = false;
    SendInput(down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
    if (!releaseTaken_) SendInput(up, 0, at);
    releaseTaken_ = false;
}

LPARAM HeadlessTreeView::ScreenPoint(POINT point) const {
    // Without a screen the parent's client area stands for it.
    return MAKELPARAM(point.x + bounds_.x + kBorder, point.y + bounds_.y + kBorder);
}

LRESULT HeadlessTreeView::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_LBUTTONDOWN: OnLeftButton(point, false); return 0;
        case WM_LBUTTONDBLCLK: OnLeftButton(point, true); return 0;
        case WM_RBUTTONDOWN:
            // comctl32 waits for the release, takes it, then raises the request.
            releaseTaken_ = true;
            SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), ScreenPoint(point));
            return 0;
        case WM_RBUTTONUP: SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), ScreenPoint(point)); return 0;
        case WM_CONTEXTMENU:
            if (parent_ != nullptr) parent_->SendInput(message, wParam, lParam);
            return 0;
        case WM_KEYDOWN: OnKeyDown(wParam); return 0;
        case WM_VSCROLL: OnVerticalScroll(wParam); return 0;
        case WM_HSCROLL: OnHorizontalScroll(wParam); return 0;
        case WM_MOUSEWHEEL: OnWheel(wParam); return 1;
        default: return 0;
    }
}

void HeadlessTreeView::TakeFocus() {
    if (focused_ == this) return;
    focused_ = this;
    // As comctl32 does on WM_SETFOCUS: a view without a caret gives it to
    // its first visible row.
    if (caret_ == nullptr && firstVisible_ != nullptr) SelectCaret(Handle(firstVisible_));
}

void HeadlessTreeView::OnLeftButton(POINT point, bool doubleClick) {
    const HTREEITEM item = HitTest(point);
    Node* node = Find(item);
    if (node == nullptr) {
        if (!doubleClick) TakeFocus();
        return;
    }
    // As comctl32 lays a row out: the button in the indent of its own depth,
    // then the image, then the label.
    const int x = point.x + horizontal_;
    const int buttonLeft = (Depth(*node) - 1) * kIndent;
    const std::optional<WindowRect> text = ItemRect(item, true);
    const bool onButton = x >= buttonLeft && x < buttonLeft + kIndent;
    const bool onItem = x >= buttonLeft + kIndent && text && point.x < text->x + text->width;
    if (!doubleClick && onButton) {
        Expand(item, TVE_TOGGLE);
    } else if (!doubleClick && onItem) {
        SelectCaret(item);
    } else if (doubleClick && onItem) {
        Expand(item, TVE_TOGGLE);
    }
    if (!doubleClick) TakeFocus();
}

void HeadlessTreeView::OnKeyDown(WPARAM key) {
    Node* caret = caret_;
    if (caret == nullptr) return;
    Node* target = nullptr;
    const int page = VisibleCount();
    switch (key) {
        case VK_UP: target = StepRows(caret, -1); break;
        case VK_DOWN: target = StepRows(caret, 1); break;
        case VK_PRIOR: target = StepRows(caret, -page); break;
        case VK_NEXT: target = StepRows(caret, page); break;
        case VK_HOME: target = FirstRow(); break;
        case VK_END: target = LastRow(); break;
        case VK_LEFT:
            if ((caret->state & TVIS_EXPANDED) != 0 && caret->first != nullptr) {
                CollapseNode(*caret);
            } else if (caret->parent != root_.get()) {
                target = caret->parent;
            }
            break;
        case VK_RIGHT:
            if (caret->first == nullptr) break;
            if ((caret->state & TVIS_EXPANDED) == 0) {
                ExpandNode(*caret);
            } else {
                target = caret->first;
            }
            break;
        default: break;
    }
    if (target != nullptr && target != caret) SelectCaret(Handle(target));
}

void HeadlessTreeView::OnVerticalScroll(WPARAM wParam) {
    const int top = GetScrollPos(SB_VERT);
    const int page = std::max(VisibleCount(), 1);
    switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollToRow(top - 1); break;
        case SB_LINEDOWN: ScrollToRow(top + 1); break;
        case SB_PAGEUP: ScrollToRow(top - page); break;
        case SB_PAGEDOWN: ScrollToRow(top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollToRow(static_cast<short>(HIWORD(wParam))); break;
        case SB_TOP: ScrollToRow(0); break;
        case SB_BOTTOM: ScrollToRow(VisibleRowCount()); break;
        default: break;
    }
}

void HeadlessTreeView::OnHorizontalScroll(WPARAM wParam) {
    const int code = LOWORD(wParam);
    int offset = horizontal_;
    switch (code) {
        case SB_LINELEFT: offset -= kItemHeight; break;
        case SB_LINERIGHT: offset += kItemHeight; break;
        case SB_PAGELEFT: offset -= ClientWidth(); break;
        case SB_PAGERIGHT: offset += ClientWidth(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: offset = static_cast<short>(HIWORD(wParam)); break;
        default: break;
    }
    horizontal_ = std::clamp(offset, 0, std::max(ContentWidth() - ClientWidth(), 0));
    // While the thumb is dragged comctl32 leaves the bar to the drag; the
    // end of the scroll brings it to the content.
    if (code != SB_THUMBTRACK) horizontalBar_ = horizontal_;
    Changed();
}

void HeadlessTreeView::OnWheel(WPARAM wParam) {
    if (firstVisible_ == nullptr) return;
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // A turn the other way drops what was left over.
    if ((delta < 0 && wheelRemainder_ < 0) || (delta > 0 && wheelRemainder_ > 0)) {
        wheelRemainder_ += delta;
    } else {
        wheelRemainder_ = delta;
    }
    const int lines = kWheelLines * wheelRemainder_ / WHEEL_DELTA;
    wheelRemainder_ -= WHEEL_DELTA * lines / kWheelLines;
    if (lines != 0) ScrollToRow(GetScrollPos(SB_VERT) - lines);
}

void HeadlessTreeView::SetRedraw(bool on) {
    redraw_ = on;
    // comctl32 repaints the whole view when drawing is switched back on.
    if (on) paintPending_ = true;
}

void HeadlessTreeView::Invalidate(bool erase) {
    ++invalidateCount_;
    paintPending_ = true;
}

void HeadlessTreeView::Update() {
    if (!redraw_ || !paintPending_) return;
    ++paintCount_;
    paintPending_ = false;
    Paint();
}

TreeCustomDraw HeadlessTreeView::RowQuestion(const Node& node) const {
    // Without focus comctl32 paints even a selected row in the window's colours.
    TreeCustomDraw draw;
    draw.stage = CDDS_ITEMPREPAINT;
    draw.treeId = id_;
    draw.row = Handle(&node);
    draw.textColour = SystemColour(COLOR_WINDOWTEXT);
    draw.backgroundColour = SystemColour(COLOR_WINDOW);
    return draw;
}

bool HeadlessTreeView::AskBeforePaint() {
    if (observer_ == nullptr) return false;
    TreeCustomDraw draw;
    draw.stage = CDDS_PREPAINT;
    draw.treeId = id_;
    return (observer_->OnCustomDraw(*this, draw) & CDRF_NOTIFYITEMDRAW) != 0;
}

void HeadlessTreeView::Paint() {
    if (!AskBeforePaint()) return;
    // Every row that shows, the one cut off at the bottom too.
    int rows = (ClientHeight() + kItemHeight - 1) / kItemHeight;
    for (const Node* n = firstVisible_; n != nullptr && rows > 0; n = NextVisible(n), --rows) {
        TreeCustomDraw draw = RowQuestion(*n);
        observer_->OnCustomDraw(*this, draw);
    }
}

std::optional<TreeCustomDraw> HeadlessTreeView::DrawRow(HTREEITEM row) {
    const Node* node = Find(row);
    if (node == nullptr) return std::nullopt;
    TreeCustomDraw draw = RowQuestion(*node);
    if (AskBeforePaint()) observer_->OnCustomDraw(*this, draw);
    return draw;
}

std::optional<TreeCustomDraw> HeadlessTreeView::AskAboutRow(HTREEITEM row) {
    const Node* node = Find(row);
    if (node == nullptr || !AskBeforePaint()) return std::nullopt;
    TreeCustomDraw draw = RowQuestion(*node);
    observer_->OnCustomDraw(*this, draw);
    return draw;
}

int HeadlessTreeView::GetScrollPos(int bar) const {
    if (bar == SB_VERT) return firstVisible_ == nullptr ? 0 : std::max(RowIndex(firstVisible_), 0);
    if (bar == SB_HORZ) return horizontalBar_;
    return 0;
}

void HeadlessTreeView::ScrollToRow(int row) {
    const int count = VisibleRowCount();
    const int last = std::max(count - VisibleCount(), 0);
    firstVisible_ = RowAt(std::clamp(row, 0, last));
    Changed();
}

void HeadlessTreeView::ScrollTo(int bar, int position) {
    if (bar == SB_VERT) {
        ScrollToRow(position);
    } else if (bar == SB_HORZ) {
        OnHorizontalScroll(MAKEWPARAM(SB_THUMBPOSITION, std::clamp(position, 0, 0x7FFF)));
    }
}

void HeadlessTreeView::SetScrollPos(int bar, int position, bool redraw) {
    if (bar == SB_HORZ) horizontalBar_ = std::clamp(position, 0, std::max(ContentWidth() - ClientWidth(), 0));
}

void HeadlessTreeView::ClampScroll() {
    if (firstVisible_ == nullptr) firstVisible_ = FirstRow();
    // At the top nothing can be out of range, and large trees are built there.
    if (firstVisible_ == FirstRow()) return;
    const int last = std::max(VisibleRowCount() - VisibleCount(), 0);
    if (RowIndex(firstVisible_) > last) firstVisible_ = RowAt(last);
}

void HeadlessTreeView::ShowScrollBar(int bar, bool show) {
    if (bar == SB_VERT) {
        verticalBarShown_ = show;
    } else if (bar == SB_HORZ && horizontalBarShown_ != show) {
        // The client area changes height, as after a resize.
        horizontalBarShown_ = show;
        ClampScroll();
        Changed();
    }
}

bool HeadlessTreeView::ScrollBarShown(int bar) const {
    if (bar == SB_VERT) return verticalBarShown_;
    if (bar == SB_HORZ) return horizontalBarShown_;
    return false;
}

void HeadlessTreeView::Changed() {
    paintPending_ = true;
    CheckTreeViewRules(*this);
}

std::unique_ptr<TreeView> TreeView::Create(HostWindow& parent, int id, TreeViewObserver* observer) {
    auto view = std::make_unique<HeadlessTreeView>(id, observer, &parent);
    const WindowRect area = parent.ClientRect().value_or(WindowRect{});
    view->SetBounds(area.x, area.y, area.width, area.height);
    return view;
}

}  // namespace tessel
