#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/windows/clipboard.h"
#include "platform/automation/com.h"
#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"

namespace tessel {
namespace {

// The clipboard opened for a window until Close or the end of the scope.
// Close answers whether closing worked, as a failed close means the data
// may not have reached other programs.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~OpenedClipboard() { Close(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

    bool open() const { return open_; }
    bool Close() {
        if (!open_) return false;
        open_ = false;
        return CloseClipboard() != 0;
    }

private:
    bool open_;
};


// A global memory block locked for as long as the object lives.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
    ~GlobalLockGuard() {
        if (data_ != nullptr) GlobalUnlock(block_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    void* data() const { return data_; }

private:
    HGLOBAL block_;
    void* data_;
};

// A moveable block of bytes bytes, filled by fill through a lock; null when
// allocating, locking or filling failed.
template <typename Fill>
UniqueGlobal FilledBlock(std::size_t bytes, Fill fill) {
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) return nullptr;
    const GlobalLockGuard lock(block.get());
    if (lock.data() == nullptr || !fill(lock.data())) return nullptr;
    return block;
}

UniqueGlobal UnicodeBlock(std::wstring_view text) {
    return FilledBlock((text.size() + 1) * sizeof(wchar_t), [&](void* data) {
        auto* out = static_cast<wchar_t*>(data);
        std::memcpy(out, text.data(), text.size() * sizeof(wchar_t));
        out[text.size()] = L'\0';
        return true;
    });
}

// The text in the thread's ANSI code page, where programs that read CF_TEXT
// expect it; characters it lacks get the system's best fit or default character.
UniqueGlobal AnsiBlock(std::wstring_view text) {
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return nullptr;
    return FilledBlock(static_cast<std::size_t>(bytes) + 1, [&](void* data) {
        auto* out = static_cast<char*>(data);
        if (WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, out, bytes, nullptr, nullptr) != bytes)
            return false;
        out[bytes] = '\0';
        return true;
    });
}

// Hands block to the open clipboard, which owns it from then on; a block
// that was not taken is freed here.
bool Place(UINT format, UniqueGlobal block) {
    if (!block || SetClipboardData(format, block.get()) == nullptr) return false;
    block.release();
    return true;
}

}  // namespace

bool SetClipboardText(HostWindow& owner, std::string_view utf8Text) {
    // Converted first: running out of memory here leaves the clipboard alone.
    const std::u16string utf16 = Utf16FromUtf8(utf8Text);
    const std::wstring_view wide(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size());
    OpenedClipboard clipboard(owner.Handle());
    if (!clipboard.open()) return false;
    bool placed = EmptyClipboard() != 0;
    if (placed && !wide.empty()) {
        placed = Place(CF_UNICODETEXT, UnicodeBlock(wide)) && Place(CF_TEXT, AnsiBlock(wide));
        // Half the formats would let a reader see a copy that failed.
        if (!placed) EmptyClipboard();
    }
    return clipboard.Close() && placed;
}

std::optional<std::string> ReadClipboardText() {
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.open()) return std::nullopt;
    const HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (block == nullptr) return std::nullopt;
    const GlobalLockGuard lock(block);
    if (lock.data() == nullptr) return std::nullopt;
    // The block may be larger than the text: it ends at the first NUL.
    const std::u16string_view whole(static_cast<const char16_t*>(lock.data()), GlobalSize(block) / sizeof(char16_t));
    return Utf8FromUtf16(whole.substr(0, whole.find(u'\0')));
}

}  // namespace tessel
