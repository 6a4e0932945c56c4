// The clipboard of the process: one UTF-16 block with its terminating NUL,
// as Windows keeps CF_UNICODETEXT, so that readers see the same text.
#include <mutex>

#include "platform/windows/clipboard.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

struct Clipboard {
    std::mutex lock;
    std::optional<std::u16string> unicodeText;
};

Clipboard& TheClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

}  // namespace

bool SetClipboardText(HostWindow& owner, std::string_view utf8Text) {
    std::optional<std::u16string> block;
    if (!utf8Text.empty()) block = Utf16FromUtf8(utf8Text) + u'\0';
    Clipboard& clipboard = TheClipboard();
    const std::lock_guard guard(clipboard.lock);
    clipboard.unicodeText = std::move(block);
    return true;
}

std::optional<std::string> ReadClipboardText() {
    Clipboard& clipboard = TheClipboard();
    const std::lock_guard guard(clipboard.lock);
    if (!clipboard.unicodeText) return std::nullopt;
    const std::u16string& block = *clipboard.unicodeText;
    return Utf8FromUtf16(std::u16string_view(block.data(), block.find(u'\0')));
}

}  // namespace tessel
