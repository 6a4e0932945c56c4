// The system clipboard, as text. On Windows the real one; natively an
// in-process stand-in with the same rules, for the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/host_window.h"

namespace tessel {

// Replaces the clipboard's content with utf8Text, owned by owner. On Windows
// the text goes on as CF_UNICODETEXT and as CF_TEXT in the thread's ANSI code
// page; an empty text only empties the clipboard. True when every step
// succeeded. A failure once the clipboard was emptied leaves it empty; one
// before (another window holds it open) leaves it as it was.
bool SetClipboardText(HostWindow& owner, std::string_view utf8Text);

// The clipboard's text as UTF-8, up to its terminating NUL; nothing when the
// clipboard holds no text or cannot be opened.
std::optional<std::string> ReadClipboardText();

}  // namespace tessel
