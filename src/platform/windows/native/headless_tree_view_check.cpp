#include "platform/windows/native/headless_tree_view_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <vector>

namespace tessel {
namespace {

// Larger views are not checked: a check walks every row, and after each
// change of a large tree that would make the debug suites quadratic.
constexpr std::size_t kCheckedRows = 2000;
// Enough for the walk of the largest view checked.
constexpr std::size_t kCheckMemory = std::size_t{1} << 20;

struct Visit {
    HTREEITEM row;
    bool shown;
};

// Puts the children of parent on the stack, the first on top; the broken
// rule when their links are wrong.
const char* PushChildren(const TreeView& view, HTREEITEM parent, bool shown, std::pmr::vector<Visit>& stack,
                         std::size_t rowCount) {
    const std::size_t before = stack.size();
    HTREEITEM previous = nullptr;
    for (HTREEITEM child = view.GetNextItem(parent, TVGN_CHILD); child != nullptr;
         child = view.GetNextItem(child, TVGN_NEXT)) {
        if (view.GetNextItem(child, TVGN_PREVIOUS) != previous) return "a row's previous sibling is not the row before it";
        if (view.GetNextItem(child, TVGN_PARENT) != parent) return "a row's parent is not the row it lies below";
        if (stack.size() - before > rowCount) return "the siblings of a row go round in a circle";
        stack.push_back({child, shown});
        previous = child;
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(before), stack.end());
    return nullptr;
}

}  // namespace

const char* BrokenTreeViewRule(const HeadlessTreeView& view, std::pmr::memory_resource& memory) {
    const std::size_t rowCount = view.ItemCount();
    if (rowCount > kCheckedRows) return nullptr;
    // Every row once, parents first, with whether it shows; the explicit
    // stack keeps deep trees off the call stack.
    std::pmr::vector<Visit> stack(&memory);
    std::pmr::vector<HTREEITEM> shownRows(&memory);
    std::pmr::unordered_set<HTREEITEM> rows(&memory);
    if (const char* broken = PushChildren(view, nullptr, true, stack, rowCount)) return broken;
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        if (!rows.insert(visit.row).second) return "a row is reached twice";
        if (rows.size() > rowCount) return "the count of rows is not the rows the tree holds";
        if (visit.shown) shownRows.push_back(visit.row);
        const bool childrenShow = visit.shown && view.GetItemState(visit.row, TVIS_EXPANDED) != 0;
        if (const char* broken = PushChildren(view, visit.row, childrenShow, stack, rowCount)) return broken;
    }
    if (rows.size() != rowCount) return "the count of rows is not the rows the tree holds";

    // The shown rows follow each other as the walk met them.
    for (std::size_t i = 0; i < shownRows.size(); ++i) {
        const HTREEITEM next = i + 1 < shownRows.size() ? shownRows[i + 1] : nullptr;
        if (view.GetNextItem(shownRows[i], TVGN_NEXTVISIBLE) != next) return "the next shown row is not the one below";
    }
    const HTREEITEM caret = view.GetNextItem(nullptr, TVGN_CARET);
    if (caret != nullptr && !rows.contains(caret)) return "the caret is no row of the tree";
    const HTREEITEM first = view.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    if ((first == nullptr) != shownRows.empty()) return "there is a first visible row exactly when a row shows";
    if (first == nullptr) return nullptr;
    // The scroll position is the first visible row's place among the shown
    // rows, which the view works out from the counts of rows it keeps.
    const auto firstAt = std::find(shownRows.begin(), shownRows.end(), first);
    if (firstAt == shownRows.end()) return "the first visible row does not show";
    const int firstIndex = static_cast<int>(firstAt - shownRows.begin());
    if (view.GetScrollPos(SB_VERT) != firstIndex) return "the scroll position is not the first visible row's place";
    // So is the last shown row's, from the counts of every level above it.
    const std::optional<WindowRect> last = view.ItemRect(shownRows.back(), false);
    const int lastTop = (static_cast<int>(shownRows.size()) - 1 - firstIndex) * view.ItemHeight();
    if (!last || last->y != lastTop) return "the last shown row is not where the count of shown rows puts it";
    return nullptr;
}

void CheckTreeViewRules(const HeadlessTreeView& view) {
#ifdef NDEBUG
    static_cast<void>(view);
#else
    // Memory of its own, never the heap: a test that makes an allocation of
    // the product fail counts none of the check's.
    alignas(std::max_align_t) static thread_local std::byte buffer[kCheckMemory];
    std::pmr::monotonic_buffer_resource memory(buffer, sizeof buffer, std::pmr::null_memory_resource());
    const char* broken = nullptr;
    try {
        broken = BrokenTreeViewRule(view, memory);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (broken == nullptr) return;
    std::fprintf(stderr, "The headless tree view %d broke a rule: %s.\n", view.Id(), broken);
    std::abort();
#endif
}

}  // namespace tessel
