// The non-interactive mode for tests: drives the host window with the
// messages a user's input sends (menu commands, mouse buttons over rows of
// the trees) and prints what the status bar, the trees, the clipboard and
// the merge result show.
#pragma once

#include <string>

#include "host_window.h"

namespace host {

// 0 when everything looked as it should, 1 otherwise.
int RunCheck(HostWindow& host, const std::wstring& fileName);

}  // namespace host
