// The picture of "tessel browse": what the session's control and trees show,
// cell by cell, with the styles the terminal paints. Without colours every
// mark the colours carry shows as a character in front of the row.
#pragma once

#include <string>
#include <vector>

#include "cli/browse/browse_session.h"

namespace tessel::cli {

enum class BrowseInk { kDefault, kRed, kGrey };

struct BrowseStyle {
    BrowseInk ink = BrowseInk::kDefault;
    bool highlight = false;  // the selection's (or the marked object's) background
    bool bold = false;
    bool bar = false;        // the header's and the key help's
    bool operator==(const BrowseStyle&) const = default;
};

struct BrowseSpan {
    std::string text;  // UTF-8, one cell a character
    BrowseStyle style;
};

struct BrowseScreen {
    // geometry().lines lines of geometry().columns cells each.
    std::vector<std::vector<BrowseSpan>> lines;
    // The focused tree's caret, where the terminal's cursor goes; -1 off the page.
    int cursorLine = -1;
    int cursorColumn = -1;
};

BrowseScreen DrawScreen(BrowseSession& session, bool colour);
// What shows while the result named name loads: "loading NAME…" on the
// first line.
BrowseScreen DrawLoading(const BrowseGeometry& geometry, const std::string& name);

// The screen's characters, a line each, without trailing blanks.
std::string ScreenText(const BrowseScreen& screen);

}  // namespace tessel::cli
