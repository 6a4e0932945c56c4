// The full-screen terminal of "tessel browse" on ncurses: draws the
// session's screen, follows the terminal's size and turns keys, clicks and
// the wheel into the session's input until it quits.
#pragma once

#include "cli/browse_session.h"

namespace tessel::cli {

// colour: whether colours may be used at all (the terminal must have them
// too, and NO_COLOR must be unset). The exit code: 0, or 1 when the terminal
// cannot be used.
int RunBrowseTerminal(BrowseSession& session, bool colour);

}  // namespace tessel::cli
