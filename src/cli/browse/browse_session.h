// What "tessel browse" does with a person's keys and mouse, without a
// terminal: one control, made in the program, driven as a host and a user
// drive it. Moving keys, clicks and the wheel go to the trees as their input
// messages; everything else is an automation method of the control. The
// screen is drawn from what the control and its trees then show.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/browse/browse_keys.h"
#include "cli/commands/diff_run.h"
#include "cli/hosting/script_target.h"
#include "cli/hosting/tree_input.h"
#include "com/tessel_wnd_interface.h"
#include "platform/automation/com_ptr.h"

namespace tessel::cli {

enum class BrowsePane { kSource, kChange };

// Where the parts of the screen are, in terminal cells: two header lines,
// the panes with a one-column divider between them, a status line and a
// line of key help.
struct BrowseGeometry {
    int columns = 80;
    int lines = 24;
    static constexpr int kPaneTop = 2;
    int PaneRows() const { return lines > kPaneTop + 3 ? lines - kPaneTop - 2 : 1; }
    int LeftWidth() const { return (columns - 1) / 2; }
    int RightLeft() const { return LeftWidth() + 1; }
    int RightWidth() const { return columns - RightLeft(); }
    int StatusLine() const { return kPaneTop + PaneRows(); }
    int HelpLine() const { return StatusLine() + 1; }
};

// A row's cells in a pane: a selection mark, a colour mark, two cells a
// level of indent, the expand mark with a blank, then the label.
inline constexpr int kRowMarkCells = 2;
inline constexpr int kIndentCells = 2;

// The filters of the control, as its getters answer them.
struct BrowseFilters {
    bool changes = true;
    bool added = true;
    bool removed = true;
    bool equal = false;
    bool parentPath = true;
};

class BrowseSession {
public:
    // A control in a window of the terminal's size; null when it cannot be made.
    static std::unique_ptr<BrowseSession> Create(const BrowseGeometry& geometry);
    // Over a control made directly and its target; Create makes both.
    BrowseSession(std::unique_ptr<ScriptTarget> target, ComPtr<ITesselWnd7> control);

    // DisplayDifferences; its failure code, the thread's error information
    // set. The header names the title, or else the file.
    HRESULT Load(const std::string& fileName, const std::string& title = {});

    // The two AUTOSAR files the loaded result compares, under settings: m
    // then writes their merged file.
    void SetComparedFiles(std::string master, std::string modified, DiffSettings settings) {
        compared_ = ComparedNames{std::move(master), std::move(modified), std::move(settings)};
    }

    // The control's window made to show exactly the panes' rows.
    void Resize(const BrowseGeometry& geometry);
    // False for the key that quits.
    bool Press(BrowseKey key, char character = 0);
    // A left click at a terminal cell: on a row's expand mark it opens or
    // closes the row, elsewhere on a row it selects it. The pane clicked in
    // gets the focus.
    void Click(int line, int column);
    // The wheel turned over a pane, up for positive notches.
    void Wheel(int line, int column, int notches);

    const BrowseGeometry& geometry() const { return geometry_; }
    ScriptTarget& target() { return *target_; }
    TreeView& Tree(BrowsePane pane);
    BrowsePane focus() const { return focus_; }
    bool developmentSession() const { return developmentSession_; }
    bool decisionColours() const { return viewMode_ == 1; }
    const std::string& title() const { return title_; }

    BrowseFilters Filters() const;
    // GetFileInfo's two names; empty ones without a result.
    std::pair<std::string, std::string> FileNames() const;
    // The selected element's locator and tag, or nothing without a selection.
    std::optional<std::pair<std::string, std::string>> Selected() const;
    // The prompt being typed ("/" and the text so far), or empty.
    std::string Prompt() const;
    // What the last action has to say, until the next key.
    const std::string& message() const { return message_; }
    // The text the last "y" copied, once.
    std::optional<std::string> TakeCopiedText();

private:
    enum class Asking { kNothing, kSearch, kWriteFile, kWriteMerged };

    struct ComparedNames {
        std::string master;
        std::string modified;
        DiffSettings settings;
    };

    // A key pressed and released in the focused tree.
    void Key(WPARAM virtualKey);
    // A click on a row shown on the page; off it, the message says so.
    void ClickOn(TreeView& tree, RowClick click, HTREEITEM row);
    // The pane and the row under a cell; null when no row is there.
    HTREEITEM RowAt(int line, int column, BrowsePane& pane) const;
    // False for the key that quits.
    bool Do(const BrowseBinding& binding, char character);
    void ToggleFilter(char filter);
    void ToggleSession();
    void Decide(char decision);
    void Copy();
    void Find(char character);
    void Write(char character);
    void FindNext();
    void WriteMergeResult(const std::string& path);
    // The merged file of the compared files by the decisions made.
    void WriteMerged(const std::string& path);
    void Answer(BrowseKey key, char character);

    std::unique_ptr<ScriptTarget> target_;
    ComPtr<ITesselWnd7> control_;
    BrowseGeometry geometry_;
    BrowsePane focus_ = BrowsePane::kSource;
    std::string title_;
    bool developmentSession_ = false;
    LONG viewMode_ = 0;
    Asking asking_ = Asking::kNothing;
    std::string answer_;
    std::string search_;
    std::string message_;
    std::optional<std::string> copied_;
    std::optional<ComparedNames> compared_;
};

}  // namespace tessel::cli
