/*
 * Keeps a tree of rows in memory and answers tree-view calls on it without drawing. nodes_ owns
 * the rows by handle key, while raw links, starting at a hidden root, give their order. Callers
 * hold handles that are looked up on each call, so the handle of a deleted row finds nothing. The
 * vertical scroll position is stored as the first visible row, and its number is counted by
 * walking from the top. Changed marks a paint as pending, and Update counts it once redraw is on.
 */
#include "platform/headless_tree_view.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/image_list.h"

namespace tessel {
namespace {

// Handles are serial numbers spaced like aligned pointers: far from the
// negative TVI_* values and never handed out twice in a view's life.
constexpr std::uintptr_t kHandleBase = 0x10000;
constexpr std::uintptr_t kHandleStep = 0x10;

// A rough stand-in for the default font and layout, enough to tell rows that
// fit the window from rows that need the horizontal scroll bar.
constexpr int kIndent = 19;
constexpr int kImageWidth = 19;
constexpr int kCharWidth = 6;
constexpr int kTextMargin = 4;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes 0xC3 0xA9 of
// one accented letter count once.
int CodePoints(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

// The links do not own anything: nodes_ frees the rows. The hidden root belongs to root_ and has
// no entry in nodes_, so Find cannot return it. A node without children has both first and last
// null.
struct HeadlessTreeView::Node {
    std::uintptr_t key = 0;
    std::string text;
    LPARAM data = 0;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* prev = nullptr;
    Node* next = nullptr;
};

HeadlessTreeView::HeadlessTreeView(int id, TreeViewObserver* observer)
    : id_(id), observer_(observer), root_(std::make_unique<Node>()) {}

// Defined here because destroying the owned nodes needs the complete Node type. The rows are owned
// by one flat map, so a deep tree is freed without recursion.
HeadlessTreeView::~HeadlessTreeView() = default;

HeadlessTreeView::Node* HeadlessTreeView::Find(HTREEITEM item) const {
    const auto found = nodes_.find(reinterpret_cast<std::uintptr_t>(item));
    return found == nodes_.end() ? nullptr : found->second.get();
}

// Null and TVI_ROOT both stand for the hidden root; another handle must belong to a live row, else
// the answer is null.
HeadlessTreeView::Node* HeadlessTreeView::FindParent(HTREEITEM item) const {
    if (item == nullptr || item == TVI_ROOT) return root_.get();
    return Find(item);
}

HTREEITEM HeadlessTreeView::Handle(const Node* node) {
    return node == nullptr ? nullptr : reinterpret_cast<HTREEITEM>(node->key);
}

// The expanded bit alone is not enough: it can be set through SetItemState on a childless row, or
// outlive the last child, and the walks would then step to a null first.
bool HeadlessTreeView::ShowsChildren(const Node& node) {
    return (node.state & TVIS_EXPANDED) != 0 && node.first != nullptr;
}

// Strict: a node is not its own descendant, so callers that mean the whole subtree test for
// equality as well. A null node descends from nothing.
bool HeadlessTreeView::IsDescendant(const Node* node, const Node* ancestor) {
    for (const Node* n = node == nullptr ? nullptr : node->parent; n != nullptr; n = n->parent) {
        if (n == ancestor) return true;
    }
    return false;
}

// Like comctl32, the walks do not ask whether the starting row itself is
// visible.
HeadlessTreeView::Node* HeadlessTreeView::NextVisible(const Node* node) const {
    if (ShowsChildren(*node)) return node->first;
    return NextVisibleAfterSubtree(node);
}

// Climbs until the node or an ancestor has a next sibling, which skips everything below the node.
// DeleteItem uses this to find a row that outlives the subtree.
HeadlessTreeView::Node* HeadlessTreeView::NextVisibleAfterSubtree(const Node* node) const {
    for (const Node* n = node; n != nullptr && n != root_.get(); n = n->parent) {
        if (n->next != nullptr) return n->next;
    }
    return nullptr;
}

HeadlessTreeView::Node* HeadlessTreeView::PreviousVisible(const Node* node) const {
    // The row above is the last one shown in the previous sibling's subtree: if that sibling is
    // expanded over B and C, and C is collapsed, it is C. A first child is preceded by its parent.
    if (node->prev != nullptr) {
        Node* n = node->prev;
        while (ShowsChildren(*n)) n = n->last;
        return n;
    }
    return node->parent == root_.get() ? nullptr : node->parent;
}

HeadlessTreeView::Node* HeadlessTreeView::FirstRow() const { return root_->first; }

int HeadlessTreeView::VisibleRowCount() const {
    int count = 0;
    for (const Node* n = FirstRow(); n != nullptr; n = NextVisible(n)) ++count;
    return count;
}

// Counts rows from the top, so the cost grows with the position. A row hidden under a collapsed
// ancestor is not met by the walk and gives -1, as does null.
int HeadlessTreeView::RowIndex(const Node* node) const {
    int index = 0;
    for (const Node* n = FirstRow(); n != nullptr; n = NextVisible(n), ++index) {
        if (n == node) return index;
    }
    return -1;
}

HeadlessTreeView::Node* HeadlessTreeView::RowAt(int index) const {
    if (index < 0) return nullptr;
    Node* n = FirstRow();
    for (; n != nullptr && index > 0; --index) n = NextVisible(n);
    return n;
}

int HeadlessTreeView::ContentWidth() const {
    int widest = 0;
    int depth = 1;
    const Node* n = FirstRow();
    while (n != nullptr) {
        // Example: a top-level row of three characters needs 19 + 4 + 6 * 3 = 41 without images,
        // and 60 with them.
        const int width = depth * kIndent + (hasImages_ ? kImageWidth : 0) + kTextMargin + kCharWidth * CodePoints(n->text);
        widest = std::max(widest, width);
        if (ShowsChildren(*n)) {
            n = n->first;
            ++depth;
            continue;
        }
        // Without a sibling the walk climbs, lowering depth once per level so that it keeps
        // matching n. Arriving at the hidden root means that the last row has been measured.
        while (n != nullptr && n != root_.get() && n->next == nullptr) {
            n = n->parent;
            --depth;
        }
        n = (n == nullptr || n == root_.get()) ? nullptr : n->next;
    }
    return widest;
}

void HeadlessTreeView::SetBounds(int x, int y, int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    ClampScroll();
    Changed();
}

int HeadlessTreeView::VisibleCount() const { return height_ / kItemHeight; }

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
    // TVI_LAST is no row's key, so Find gives null and the row is appended. An unknown anchor, or
    // one under another parent, appends too.
    if (after != TVI_FIRST && (afterNode == nullptr || afterNode->parent != parentNode)) afterNode = parentNode->last;

    Node* node = nullptr;
    // Whatever can run out of memory comes before the first link is changed, so a failure leaves
    // the tree and the serial as they were. A serial of 3 gives the key 0x10000 + 3 * 0x10 =
    // 0x10030.
    try {
        auto owned = std::make_unique<Node>();
        owned->key = kHandleBase + nextSerial_ * kHandleStep;
        owned->text.assign(text);
        // Taken before the move, which leaves owned empty; the node itself stays at its address
        // when the map takes it over.
        node = owned.get();
        nodes_.emplace(owned->key, std::move(owned));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ++nextSerial_;

    node->parent = parentNode;
    node->prev = afterNode;
    node->next = afterNode == nullptr ? parentNode->first : afterNode->next;
    // A missing neighbour means the new row is at that end of the list, so the parent's first or
    // last must point to it instead.
    if (node->prev != nullptr) node->prev->next = node; else parentNode->first = node;
    if (node->next != nullptr) node->next->prev = node; else parentNode->last = node;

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
    // Bits outside mask keep their value: a state of 0x22 with state 0 and mask 0x20 becomes 0x02.
    node->state = (node->state & ~mask) | (state & mask);
    // Clearing the expanded bit hides rows just as a collapse does, so a first visible row below
    // node gives way to node. Unlike CollapseNode, this path neither moves the caret nor notifies
    // the observer.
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
    node.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    ScrollChildrenIntoView(node);
    Changed();
    // Comes last because the observer may delete this very row; node must not be touched after the
    // call.
    if (observer_ != nullptr) observer_->OnItemExpanded(*this, Handle(&node), TVE_EXPAND);
    return true;
}

void HeadlessTreeView::ScrollChildrenIntoView(const Node& node) {
    // As comctl32 does: the rows from the first to the last child (with what
    // is shown between them) should fit below the row; the view scrolls down
    // by what is missing, but never past the expanded row itself. The row is
    // looked for from the first visible row on: rows are mostly expanded
    // near the page, and a row above it (not found) never scrolls.
    if (firstVisible_ == nullptr || node.first == nullptr) return;
    int position = 0;
    const Node* row = firstVisible_;
    for (; row != nullptr && row != &node; row = NextVisible(row)) ++position;
    // At position 0 the row is already on top, and scrolling further would push it out of view.
    if (row == nullptr || position == 0) return;
    // Starts at one for the last child, where the walk stops; the loop adds the rows shown before
    // it, open grandchildren included.
    int children = 1;
    for (const Node* n = node.first; n != nullptr && n != node.last; n = NextVisible(n)) ++children;
    // Example: with a page of 10, the row at position 7 and 5 collapsed children, 2 rows are free
    // below and the view scrolls by 3. With 20 children it scrolls by 7, which puts the row on
    // top.
    const int rowsBelow = VisibleCount() - position - 1;
    if (children > rowsBelow) ScrollDown(std::min(children - rowsBelow, position));
}

void HeadlessTreeView::ScrollDown(int rows) {
    Node* target = firstVisible_;
    for (int i = 0; i < rows && NextVisible(target) != nullptr; ++i) target = NextVisible(target);
    // Keep a full page below the first row while there are rows above it.
    const int page = std::max(VisibleCount(), 1);
    // Example: with rows 0 to 9, a page of 4 and target at row 8, two rows are counted, so target
    // climbs two and the page shows rows 6 to 9.
    int below = 0;
    for (const Node* n = target; n != nullptr && below < page; n = NextVisible(n)) ++below;
    for (; below < page && PreviousVisible(target) != nullptr; ++below) target = PreviousVisible(target);
    firstVisible_ = target;
}

bool HeadlessTreeView::CollapseNode(Node& node) {
    if ((node.state & TVIS_EXPANDED) == 0) return false;
    node.state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // The caret must not stay on a row that is now hidden, so it moves up to the collapsed one.
    if (IsDescendant(caret_, &node)) MoveCaret(&node);
    if (IsDescendant(firstVisible_, &node)) firstVisible_ = &node;
    // With fewer rows shown, the lowest permitted first row may now lie higher up.
    ClampScroll();
    Changed();
    if (observer_ != nullptr) observer_->OnItemExpanded(*this, Handle(&node), TVE_COLLAPSE);
    return true;
}

bool HeadlessTreeView::Expand(HTREEITEM item, UINT action) {
    Node* node = Find(item);
    if (node == nullptr || node->first == nullptr) return false;
    const bool expanded = (node->state & TVIS_EXPANDED) != 0;
    // TVE_COLLAPSE is 1, TVE_EXPAND 2 and TVE_TOGGLE 3, so the toggle value also serves as the
    // mask that strips further flags. Expanding an open row still answers true, while collapsing a
    // closed one answers false.
    switch (action & TVE_TOGGLE) {
        case TVE_COLLAPSE: return CollapseNode(*node);
        case TVE_EXPAND: ExpandNode(*node); return true;
        case TVE_TOGGLE: expanded ? CollapseNode(*node) : ExpandNode(*node); return true;
        default: return false;
    }
}

// Keeps TVIS_SELECTED in step with caret_. The old caret's node is written to, so it must still
// exist; DeleteItem therefore clears caret_ before it frees rows.
void HeadlessTreeView::MoveCaret(Node* node) {
    if (caret_ != nullptr) caret_->state &= ~static_cast<UINT>(TVIS_SELECTED);
    caret_ = node;
    if (caret_ != nullptr) caret_->state |= TVIS_SELECTED;
    Changed();
}

// Scrolls no further than needed: with the top at 5 and a page of 10, row 20 makes row 11 the
// first, so that row 20 is the last on the page. A row hidden by a collapsed ancestor is left
// alone.
void HeadlessTreeView::EnsureVisible(const Node& node) {
    const int row = RowIndex(&node);
    if (row < 0) return;
    const int top = GetScrollPos(SB_VERT);
    const int page = std::max(VisibleCount(), 1);
    if (row < top) ScrollToRow(row);
    else if (row >= top + page) ScrollToRow(row - page + 1);
}

bool HeadlessTreeView::SelectCaret(HTREEITEM item) {
    if (item == nullptr) {
        MoveCaret(nullptr);
        return true;
    }
    Node* node = Find(item);
    if (node == nullptr) return false;
    // Handles, not nodes: an observer may delete rows while it is notified.
    std::vector<HTREEITEM> collapsed;
    // Collected from the nearest ancestor outwards, and only those that are closed, so the
    // observer hears of real expansions alone.
    for (Node* n = node->parent; n != root_.get(); n = n->parent) {
        if ((n->state & TVIS_EXPANDED) == 0) collapsed.push_back(Handle(n));
    }
    for (HTREEITEM ancestor : collapsed) {
        if (Node* n = Find(ancestor)) ExpandNode(*n);
    }
    // The node pointer may be stale after the notifications, so the handle decides again whether
    // the row is still there.
    node = Find(item);
    if (node == nullptr) return false;
    MoveCaret(node);
    EnsureVisible(*node);
    return true;
}

HTREEITEM HeadlessTreeView::GetNextItem(HTREEITEM item, UINT code) const {
    // These codes are settled before the item lookup because they work without a live row;
    // TVGN_CHILD also accepts null or TVI_ROOT and then gives the first top-level row.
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
        // The next sibling is preferred, then the parent; only a last top-level row falls back to
        // its previous sibling. The choice is made while the links are intact, and all three lie
        // outside the doomed subtree.
        newCaret = node->next != nullptr ? node->next : node->parent != root_.get() ? node->parent : node->prev;
        caret_ = nullptr;
    }
    const bool scrolled = firstVisible_ != nullptr && firstVisible_ != FirstRow();
    Node* first = firstVisible_;
    // If the top row is going, the row after the subtree takes its place, or else the row above.
    // Both walks need the links, so this comes before the unlinking.
    if (first == node || IsDescendant(first, node)) {
        Node* replacement = NextVisibleAfterSubtree(node);
        first = replacement != nullptr ? replacement : PreviousVisible(node);
    }
    if (scrolled && first != nullptr) {
        // comctl32 keeps the first row within the rows as counted before the
        // deletion, so a page that shrinks at the bottom rises one row a time.
        const int last = std::max(VisibleRowCount() - VisibleCount(), 0);
        // Example: with 20 rows and a page of 5, last is 15. Deleting row 15 while it is on top
        // first picks row 16, which is past 15; RowAt then gives the doomed row itself, so the row
        // above it, 14, is taken.
        if (RowIndex(first) > last) {
            first = RowAt(last);
            if (first == node || IsDescendant(first, node)) first = PreviousVisible(node);
        }
    }
    firstVisible_ = first;

    Node* parent = node->parent;
    if (node->prev != nullptr) node->prev->next = node->next; else parent->first = node->next;
    if (node->next != nullptr) node->next->prev = node->prev; else parent->last = node->prev;

    // An explicit stack: a subtree may be far deeper than the call stack.
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        // The children are queued before their parent is erased, since erasing frees the node
        // together with its links.
        for (Node* child = n->first; child != nullptr; child = child->next) pending.push_back(child);
        nodes_.erase(n->key);
    }

    if (caretGoes) MoveCaret(newCaret);
    if (firstVisible_ == nullptr) firstVisible_ = FirstRow();
    Changed();
    return true;
}

// Clearing the map frees the rows, so the pointers kept outside it must be reset along with it.
// The serial is not restarted, which keeps old handles from matching new rows.
bool HeadlessTreeView::DeleteAllItems() {
    nodes_.clear();
    root_->first = nullptr;
    root_->last = nullptr;
    caret_ = nullptr;
    firstVisible_ = nullptr;
    horizontal_ = 0;
    Changed();
    return true;
}

// Reorders the direct children only; each brings its own subtree along, since that hangs from the
// node. Both vectors are filled before a link changes, so running out of memory leaves the old
// order. Fewer than two children answer false.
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
                // The right row wins only when it compares strictly lower, so equal rows keep
                // their order. Example, ascending: 3 1 2 becomes 1 3 2 at width 1 and 1 2 3 at
                // width 2.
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
    // The new last row still carries its old next link; left in place, it could close the list
    // into a loop.
    rows.back()->next = nullptr;
    parentNode->first = rows.front();
    parentNode->last = rows.back();
    Changed();
    return true;
}

HTREEITEM HeadlessTreeView::HitTest(POINT point) const {
    // Integer division rounds toward zero, so without this test a point just above the view could
    // hit the top row. To the right there is no limit: the width of the text is not considered.
    if (point.x < 0 || point.y < 0) return nullptr;
    return Handle(RowAt(GetScrollPos(SB_VERT) + point.y / kItemHeight));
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
    // While redraw is off the pending mark is kept, so changes made meanwhile add up to one paint
    // at the first Update after it is switched on.
    if (!redraw_ || !paintPending_) return;
    ++paintCount_;
    paintPending_ = false;
}

int HeadlessTreeView::GetScrollPos(int bar) const {
    // Vertical positions are row numbers; a first visible row that the walk does not meet counts
    // as 0.
    if (bar == SB_VERT) return firstVisible_ == nullptr ? 0 : std::max(RowIndex(firstVisible_), 0);
    if (bar == SB_HORZ) return horizontal_;
    return 0;
}

void HeadlessTreeView::ScrollToRow(int row) {
    const int count = VisibleRowCount();
    const int last = std::max(count - VisibleCount(), 0);
    // Example: with 12 rows and a page of 5, last is 7, so a request for row 9 gives row 7. In an
    // empty tree RowAt(0) is null, and so is the first visible row.
    firstVisible_ = RowAt(std::clamp(row, 0, last));
    Changed();
}

void HeadlessTreeView::ScrollTo(int bar, int position) {
    if (bar == SB_VERT) {
        ScrollToRow(position);
    } else if (bar == SB_HORZ) {
        // Content 150 wide in a window of 100 scrolls to 50 at most; content that fits stays at 0.
        horizontal_ = std::clamp(position, 0, std::max(ContentWidth() - width_, 0));
        Changed();
    }
}

// Run after the height or the number of shown rows changes: it moves the first visible row up when
// too few rows follow to fill the page, and never moves it down.
void HeadlessTreeView::ClampScroll() {
    if (firstVisible_ == nullptr) firstVisible_ = FirstRow();
    // At the top nothing can be out of range, and large trees are built there.
    if (firstVisible_ == FirstRow()) return;
    const int last = std::max(VisibleRowCount() - VisibleCount(), 0);
    if (RowIndex(firstVisible_) > last) firstVisible_ = RowAt(last);
}

void HeadlessTreeView::ShowScrollBar(int bar, bool show) {
    if (bar == SB_VERT) verticalBarShown_ = show;
    else if (bar == SB_HORZ) horizontalBarShown_ = show;
}

bool HeadlessTreeView::ScrollBarShown(int bar) const {
    if (bar == SB_VERT) return verticalBarShown_;
    if (bar == SB_HORZ) return horizontalBarShown_;
    return false;
}

void HeadlessTreeView::Changed() { paintPending_ = true; }

std::unique_ptr<TreeView> TreeView::Create(HostWindow& parent, int id, TreeViewObserver* observer) {
    return std::make_unique<HeadlessTreeView>(id, observer);
}

}  // namespace tessel
