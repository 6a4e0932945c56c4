// The full-screen terminal of "tessel browse" on ncurses: says what it
// loads while it loads, then draws the session's screen, follows the
// terminal's size and turns keys, clicks and the wheel into the session's
// input until it quits.
#pragma once

#include <functional>
#include <string>

#include "cli/browse/browse_session.h"

namespace tessel::cli {

// Shows that name is loading, at once, then calls load, which loads the
// session's result and answers whether it did; the terminal is given back
// before this returns, so a failure can be told after it. colour: whether
// colours may be used at all (the terminal must have them too, and NO_COLOR
// must be unset). The exit code: 0, or 1 when the terminal cannot be used
// or the load failed.
int RunBrowseTerminal(BrowseSession& session, bool colour, const std::string& name, const std::function<bool()>& load);

}  // namespace tessel::cli
