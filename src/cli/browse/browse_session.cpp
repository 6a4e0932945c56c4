/*
 * Drives the control from terminal input: keys and mouse events become input to one of the trees
 * or calls on the control's automation interface, and the outcome stays in the trees and in a
 * message for the screen. Create builds a session, Load gives it a result, and then Press, Click
 * and Wheel take the input, clearing the old message first. While a question is open, Press sends
 * keys to its answer; otherwise the key table picks an action for Do. The development session flag
 * kept here decides whether decisions and merges are allowed.
 */
#include "cli/browse/browse_session.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "cli/browse/browse_search.h"
#include "cli/commands/merged_file.h"
#include "cli/output/result_code.h"
#include "com/guids.h"
#include "com/merge_result_interface.h"
#include "control/diff_view.h"
#include "merge/decision_file.h"
#include "platform/automation/bstr.h"
#include "platform/windows/clipboard.h"

namespace tessel::cli {
namespace {

// Terminal cells in the control's pixels: a label's characters in the
// headless view are this wide.
constexpr int kCellPixels = 6;
constexpr const char* kDefaultMergeFile = "merge-result.txt";
constexpr const char* kDefaultMergedFile = "merged.arxml";

// VARIANT_TRUE is -1, so a bool converted straight to VARIANT_BOOL would give 1, which fails the
// comparisons with VARIANT_TRUE in this code.
VARIANT_BOOL Flag(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

BrowseSession::BrowseSession(std::unique_ptr<ScriptTarget> target, ComPtr<ITesselWnd7> control)
    : target_(std::move(target)), control_(std::move(control)) {}

std::unique_ptr<BrowseSession> BrowseSession::Create(const BrowseGeometry& geometry) {
    // This size is only a first one, since a row's height is not known before the trees exist;
    // Resize below measures and corrects it.
    std::unique_ptr<ScriptTarget> target =
        MakeDirectTarget(DirectSite::Create(geometry.columns * kCellPixels, geometry.lines * kCellPixels));
    if (!target) return nullptr;
    ComPtr<ITesselWnd7> control;
    if (FAILED(target->Control().QueryInterface(IID_ITesselWnd7, control.PutVoid()))) return nullptr;
    auto session = std::make_unique<BrowseSession>(std::move(target), std::move(control));
    session->Resize(geometry);
    return session;
}

HRESULT BrowseSession::Load(const std::string& fileName, const std::string& title) {
    title_ = title.empty() ? fileName : title;
    const Bstr name(fileName);
    return control_->DisplayDifferences(name.Get());
}

void BrowseSession::Resize(const BrowseGeometry& geometry) {
    geometry_ = geometry;
    const int rows = geometry.PaneRows();
    const int width = geometry.columns * kCellPixels;
    // The trees' borders and scroll bars take what they take: measured at
    // one height, the window then gets the rows missing from it (a tree
    // counts whole rows only, so each row added is one more).
    const int rowHeight = target_->SourceTree().ItemHeight();
    // The trial height must be set before VisibleCount is read. With 20 rows of 16 pixels it is 24
    // * 16 = 384; if 22 whole rows fit in that, the window shrinks by two rows to 352.
    const int trial = (rows + 4) * rowHeight;
    target_->Resize(width, trial);
    target_->Resize(width, trial + (rows - target_->SourceTree().VisibleCount()) * rowHeight);
}

TreeView& BrowseSession::Tree(BrowsePane pane) {
    return pane == BrowsePane::kSource ? target_->SourceTree() : target_->ChangeTree();
}

void BrowseSession::Key(WPARAM virtualKey) {
    // A tree view that gets the focus without a caret row makes its first
    // shown row the caret, as comctl32 does on WM_SETFOCUS.
    TreeView& tree = Tree(focus_);
    if (tree.GetNextItem(nullptr, TVGN_CARET) == nullptr) {
        if (HTREEITEM first = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE)) tree.SelectCaret(first);
    }
    PressKey(tree, virtualKey);
}

void BrowseSession::ClickOn(TreeView& tree, RowClick click, HTREEITEM row) {
    if (ClickRow(tree, click, row)) return;
    // Said as the script's command says it, of the row's index among those shown.
    const std::optional<WindowRect> rect = tree.ItemRect(row, false);
    // The scroll position counts rows, and the row's offset from the top of the page is added to
    // it. At position 40 with rows of 16 pixels, y = 320 gives row 60, and y = -32, above the
    // page, gives row 38. Without a rectangle the scroll position alone is named.
    const int index = tree.GetScrollPos(SB_VERT) + (rect ? rect->y / tree.ItemHeight() : 0);
    message_ = "row " + std::to_string(index) + " is not on the page";
}

// False means that the user quits; a key without a binding is ignored and returns true.
bool BrowseSession::Press(BrowseKey key, char character) {
    message_.clear();
    // This comes before the key table, so that letters such as q and n are text while an answer is
    // typed.
    if (asking_ != Asking::kNothing) {
        Answer(key, character);
        return true;
    }
    const BrowseBinding* binding = FindBinding(key, character);
    return binding == nullptr || Do(*binding, character);
}

bool BrowseSession::Do(const BrowseBinding& binding, char character) {
    switch (binding.action) {
        case BrowseAction::kTreeKey: Key(binding.virtualKey); break;
        case BrowseAction::kQuit: return false;
        case BrowseAction::kOtherPane:
            focus_ = focus_ == BrowsePane::kSource ? BrowsePane::kChange : BrowsePane::kSource;
            break;
        case BrowseAction::kSelect: {
            TreeView& tree = Tree(focus_);
            // Selecting is a click on the caret's row, so the key takes the same way through the
            // tree as the mouse. Without a caret nothing happens.
            if (HTREEITEM caret = tree.GetNextItem(nullptr, TVGN_CARET)) ClickOn(tree, RowClick::kLeft, caret);
            break;
        }
        case BrowseAction::kToggleFilter: ToggleFilter(character); break;
        case BrowseAction::kToggleSession: ToggleSession(); break;
        case BrowseAction::kDecide: Decide(character); break;
        case BrowseAction::kToggleColours:
            viewMode_ = viewMode_ == 1 ? 0 : 1;
            control_->SetViewMode(viewMode_);
            break;
        case BrowseAction::kCopy: Copy(); break;
        case BrowseAction::kFind: Find(character); break;
        case BrowseAction::kWrite: Write(character); break;
    }
    return true;
}

// '/' opens a question with an empty answer, and the other character bound to this action repeats
// the last search. The search text is replaced only when an answer is confirmed, so Escape keeps
// the old one.
void BrowseSession::Find(char character) {
    if (character == '/') {
        asking_ = Asking::kSearch;
        answer_.clear();
    } else if (search_.empty()) {
        message_ = "no search yet: / starts one";
    } else {
        FindNext();
    }
}

void BrowseSession::Write(char character) {
    if (character == 'w') {
        asking_ = Asking::kWriteFile;
        // The answer starts out as the default name, so Enter alone accepts it and Backspace edits
        // it.
        answer_ = kDefaultMergeFile;
    } else if (!compared_) {
        // compared_ is tested before the question opens, because WriteMerged reads it without a
        // test of its own.
        message_ = "a merge needs two AUTOSAR files: tessel browse MASTER MODIFIED";
    } else {
        asking_ = Asking::kWriteMerged;
        answer_ = kDefaultMergedFile;
    }
}

void BrowseSession::Answer(BrowseKey key, char character) {
    if (key == BrowseKey::kEscape) {
        asking_ = Asking::kNothing;
        return;
    }
    if (key == BrowseKey::kBackspace) {
        // A whole UTF-8 character goes.
        while (!answer_.empty() && (static_cast<unsigned char>(answer_.back()) & 0xC0) == 0x80) answer_.pop_back();
        // The loop has dropped the continuation bytes, and this drops the lead byte: for a
        // character stored as C3 A9, A9 goes first and then C3. An ASCII character goes here
        // alone.
        if (!answer_.empty()) answer_.pop_back();
        return;
    }
    if (key == BrowseKey::kCharacter) {
        // A character of several bytes arrives as several presses and is put together here byte by
        // byte.
        answer_ += character;
        return;
    }
    if (key != BrowseKey::kEnter) return;
    // The question is closed before its answer is acted on. An empty answer thus ends it too, and
    // the message of the action is not hidden behind the prompt.
    const Asking asked = std::exchange(asking_, Asking::kNothing);
    if (answer_.empty()) return;
    if (asked == Asking::kSearch) {
        search_ = answer_;
        FindNext();
    } else if (asked == Asking::kWriteMerged) {
        WriteMerged(answer_);
    } else {
        WriteMergeResult(answer_);
    }
}

std::string BrowseSession::Prompt() const {
    switch (asking_) {
        case Asking::kSearch: return "/" + answer_;
        case Asking::kWriteFile: return "write the merge result to: " + answer_;
        case Asking::kWriteMerged: return "write the merged file to: " + answer_;
        case Asking::kNothing: break;
    }
    return {};
}

void BrowseSession::ToggleFilter(char filter) {
    using Getter = HRESULT (STDMETHODCALLTYPE ITesselWnd7::*)(VARIANT_BOOL*);
    using Setter = HRESULT (STDMETHODCALLTYPE ITesselWnd7::*)(VARIANT_BOOL);
    // The pair for changes is the starting value, so 'c' needs no case below.
    Getter get = &ITesselWnd7::GetShowChanges;
    Setter set = &ITesselWnd7::SetShowChanges;
    switch (filter) {
        case 'a': get = &ITesselWnd7::GetShowAdded, set = &ITesselWnd7::SetShowAdded; break;
        case 'r': get = &ITesselWnd7::GetShowRemoved, set = &ITesselWnd7::SetShowRemoved; break;
        case 'e': get = &ITesselWnd7::GetShowEqual, set = &ITesselWnd7::SetShowEqual; break;
        case 'p':
            get = &ITesselWnd7::GetShowParentPathChanges, set = &ITesselWnd7::SetShowParentPathChanges;
            break;
        default: break;
    }
    // A getter that leaves the flag alone counts as a hidden filter, which the setter then turns
    // on.
    VARIANT_BOOL shown = VARIANT_FALSE;
    ITesselWnd7& control = *control_.Get();
    (control.*get)(&shown);
    (control.*set)(Flag(shown != VARIANT_TRUE));
    // The setter changes only the flag; the rows follow when the view is updated.
    const HRESULT hr = control.UpdateView();
    if (FAILED(hr)) message_ = "UpdateView failed: " + ResultCodeText(hr);
}

void BrowseSession::ToggleSession() {
    developmentSession_ = !developmentSession_;
    control_->OpenSession(developmentSession_ ? sdDiffQEL : sdDiffNone);
    // The session is switched first, so that the rebuild runs under the new one.
    const HRESULT hr = control_->SerializeResultItems();
    if (FAILED(hr)) message_ = "the rebuild failed: " + ResultCodeText(hr);
    else message_ = developmentSession_ ? "development session open" : "development session closed";
}

void BrowseSession::Decide(char decision) {
    if (!developmentSession_) {
        message_ = "decisions need a development session: D opens one";
        return;
    }
    // The calls for one object hand back a string that is not needed here; the calls for all
    // objects, on the capital letters, have none.
    Bstr unused;
    switch (decision) {
        case 'k': control_->KeepWorkspaceObject(unused.Put()); break;
        case 'o': control_->OverwriteWorkspaceObject(unused.Put()); break;
        case 'K': control_->KeepWorkspaceAll(); break;
        case 'O': control_->OverwriteWorkspaceAll(); break;
        default: break;
    }
}

void BrowseSession::Copy() {
    // A success code other than S_OK also means that nothing was copied, so FAILED would not be
    // enough.
    if (control_->CopySelectedTextToClipboard(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE) != S_OK) {
        message_ = "nothing to copy";
        return;
    }
    // The text is read back from the clipboard and kept until TakeCopiedText fetches it.
    copied_ = ReadClipboardText();
    const auto lines = copied_ ? std::count(copied_->begin(), copied_->end(), '\n') : 0;
    message_ = "copied " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// The exchange empties the optional, so a copy is handed out once. A plain move would leave it
// engaged, and the next call would report a copy again.
std::optional<std::string> BrowseSession::TakeCopiedText() { return std::exchange(copied_, std::nullopt); }

void BrowseSession::FindNext() {
    TreeView& tree = Tree(focus_);
    // The search starts behind the caret of the focused tree, so repeating it goes on to the next
    // match; without a caret it starts at the top.
    const HTREEITEM row = FindLabel(tree, tree.GetNextItem(nullptr, TVGN_CARET), search_);
    if (row == nullptr) {
        message_ = "not found: " + search_;
        return;
    }
    // The caret's way opens the collapsed rows still above it, each notified,
    // so the other tree opens them too; the click then selects the pair, and
    // the other tree follows the one clicked to the same first row.
    tree.SelectCaret(row);
    ClickOn(tree, RowClick::kLeft, row);
}

void BrowseSession::WriteMergeResult(const std::string& path) {
    ComPtr<INodeMergeResult> root;
    const HRESULT hr = control_->GetMergeResult(root.Put());
    // The pointer is tested as well as the code, since it is dereferenced below.
    if (FAILED(hr) || !root) {
        message_ = developmentSession_ ? "no merge result: " + ResultCodeText(hr) : "a merge result needs a development session";
        return;
    }
    std::ofstream file(path, std::ios::binary);
    file << merge::DecisionText(*root.Get());
    // Closing writes out what is still buffered, so a full disk may show only now; the stream is
    // tested after it. A path that could not be opened ends in the same message, as writing to a
    // failed stream does nothing.
    file.close();
    message_ = file ? "wrote " + path : "cannot write " + path;
}

// Needs compared_ to be set, which Write makes sure of before it asks for the path.
void BrowseSession::WriteMerged(const std::string& path) {
    const DiffView* view = target_->DirectView();
    // The view must have a result item, because the first one is handed to the merge below, with
    // the decisions made on it.
    if (!developmentSession_ || view == nullptr || view->resultItems().empty()) {
        message_ = "a merge needs a development session: D opens one";
        return;
    }
    // Tested before anything is compared or written, so that an input named as the output is left
    // as it was.
    if (NamesAnInput(path, compared_->master, compared_->modified)) {
        message_ = path + " is one of the files merged, and is not overwritten";
        return;
    }
    // The files again, with where their elements stand: the result the
    // decisions were made on is the comparison of them.
    auto files = std::make_unique<compare::ComparedFiles>();
    // The callback ignores what it is given, as only the filled files are wanted here. The
    // settings are those kept with the file names.
    const int compared = RunComparison(compared_->master, compared_->modified, compared_->settings,
                                       [](std::string_view) { return true; }, nullptr, nullptr, "tessel browse",
                                       files.get());
    if (compared == kDiffTrouble) {
        message_ = "the files cannot be compared again";
        return;
    }
    const MergedFile merged =
        WriteMergedFile(path, std::move(files), compared_->settings, *view->resultItems().front());
    if (!merged.written) {
        message_ = merged.message;
        return;
    }
    message_ = "wrote " + path + ": " + std::to_string(merged.counts.fromMaster) + " from the master, " +
               std::to_string(merged.counts.fromModified) + " from the modified file, " +
               std::to_string(merged.dangling.size()) + " dangling references";
}

HTREEITEM BrowseSession::RowAt(int line, int column, BrowsePane& pane) const {
    const int offset = line - BrowseGeometry::kPaneTop;
    // The column at LeftWidth() is the divider and belongs to neither pane: with a left width of
    // 40, columns 0 to 39 are the source tree and 41 onwards the change tree. When the place is
    // outside the rows, pane stays as the caller set it.
    if (offset < 0 || offset >= geometry_.PaneRows() || column == geometry_.LeftWidth()) return nullptr;
    pane = column < geometry_.LeftWidth() ? BrowsePane::kSource : BrowsePane::kChange;
    const TreeView& tree = pane == BrowsePane::kSource ? target_->SourceTree() : target_->ChangeTree();
    // Steps from the first visible row just as DrawScreen does, so the row found is the one drawn
    // on that line. Below the last row the result is null.
    HTREEITEM row = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    for (int i = 0; i < offset && row != nullptr; ++i) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
    return row;
}

void BrowseSession::Click(int line, int column) {
    message_.clear();
    BrowsePane pane = focus_;
    const HTREEITEM row = RowAt(line, column, pane);
    // Returning before focus_ is set means that a click on a blank line or the divider does not
    // move the focus.
    if (row == nullptr) return;
    focus_ = pane;
    TreeView& tree = Tree(pane);
    const int cell = column - (pane == BrowsePane::kSource ? 0 : geometry_.RightLeft());
    const int mark = kRowMarkCells + (RowDepth(tree, row) - 1) * kIndentCells;
    // The expand mark is two cells wide, as PaneRow draws it behind the row marks and the indent.
    // A row without children has blanks there, and a click on them selects the row.
    const bool onMark = cell >= mark && cell < mark + 2 && tree.GetNextItem(row, TVGN_CHILD) != nullptr;
    ClickOn(tree, onMark ? RowClick::kExpandButton : RowClick::kLeft, row);
}

void BrowseSession::Wheel(int line, int column, int notches) {
    message_.clear();
    const int offset = line - BrowseGeometry::kPaneTop;
    if (offset < 0 || offset >= geometry_.PaneRows()) return;
    // The wheel turns the tree under the pointer and leaves the focus alone; the divider counts as
    // part of the right pane.
    const BrowsePane pane = column < geometry_.LeftWidth() ? BrowsePane::kSource : BrowsePane::kChange;
    // A turn of the wheel says at most a short's worth of notches.
    TurnWheel(Tree(pane), static_cast<short>(std::clamp(notches * WHEEL_DELTA, -32768, 32767)));
}

BrowseFilters BrowseSession::Filters() const {
    // The flags start as false, so a getter that sets nothing reads as a filter that is off.
    VARIANT_BOOL changes = VARIANT_FALSE, added = VARIANT_FALSE, removed = VARIANT_FALSE, equal = VARIANT_FALSE,
                 parentPath = VARIANT_FALSE;
    control_->GetShowChanges(&changes);
    control_->GetShowAdded(&added);
    control_->GetShowRemoved(&removed);
    control_->GetShowEqual(&equal);
    control_->GetShowParentPathChanges(&parentPath);
    return {changes == VARIANT_TRUE, added == VARIANT_TRUE, removed == VARIANT_TRUE, equal == VARIANT_TRUE,
            parentPath == VARIANT_TRUE};
}

std::pair<std::string, std::string> BrowseSession::FileNames() const {
    Bstr master;
    Bstr modified;
    // With anything but S_OK both names are empty, and the pane titles show the side alone.
    if (control_->GetFileInfo(master.Put(), modified.Put()) != S_OK) return {};
    return {master.Utf8(), modified.Utf8()};
}

std::optional<std::pair<std::string, std::string>> BrowseSession::Selected() const {
    Bstr name;
    Bstr locator;
    if (control_->GetSelectedNodeInfo(name.Put(), locator.Put()) != S_OK) return std::nullopt;
    Bstr tag;
    control_->GetSelectedNodeTypeInfo(tag.Put());
    // The locator goes first and the tag second, the order DrawScreen relies on when it puts the
    // second in angle brackets. The name is fetched only because the call returns it.
    return std::make_pair(locator.Utf8(), tag.Utf8());
}

}  // namespace tessel::cli
