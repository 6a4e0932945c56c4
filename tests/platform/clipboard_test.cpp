// The clipboard seam: natively the in-process clipboard, under Wine the real
// one, with the same round trips; on Windows also the ANSI copy and a
// clipboard held open by another thread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/windows/clipboard.h"
#include "platform/windows/host_window.h"
#include "support/clipboard_turn.h"

#ifdef _WIN32
#include <future>
#include <thread>
#endif

namespace tessel {
namespace {

#ifdef _WIN32
// The bytes of a clipboard format, whole block, or nothing.
std::optional<std::string> ClipboardBlock(UINT format) {
    // Closes the clipboard on each way out, but only if it was opened here. Declared before the
    // lock, it is destroyed after it, so the block is unlocked while the clipboard is still open.
    struct Opened {
        bool open = OpenClipboard(nullptr) != 0;
        ~Opened() {
            if (open) CloseClipboard();
        }
    } clipboard;
    if (!clipboard.open) return std::nullopt;
    // Only the handle is given below; the data pointer follows from it. A format that is not there
    // gives a null handle, which is neither locked nor unlocked.
    struct Locked {
        HANDLE block;
        const void* data = block != nullptr ? GlobalLock(block) : nullptr;
        ~Locked() {
            if (data != nullptr) GlobalUnlock(block);
        }
    } lock{GetClipboardData(format)};
    if (lock.data == nullptr) return std::nullopt;
    // Copied out because the block belongs to the clipboard and may not be used once that is
    // closed. GlobalSize may be more than was asked for, so callers compare just the beginning.
    return std::string(static_cast<const char*>(lock.data), GlobalSize(lock.block));
}
#endif

class ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        owner_ = HostWindow::Create();
        if (!owner_) GTEST_SKIP() << "no window can be created here (no display?)";
    }

    // Declared before the window and so destroyed after it: the window lives wholly within the
    // turn.
    test::ClipboardTurn turn_;
    std::unique_ptr<HostWindow> owner_;
};

// What is read back is kept apart from what is set, since the two differ where a NUL cuts the text
// short.
struct RoundTrip {
    const char* name;
    std::string text;
    std::string read;
};

class ClipboardRoundTripTest : public ClipboardTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(ClipboardRoundTripTest, ReplacesTheTextAndReadsItBack) {
    // Longer than the texts that follow, so that a remainder of the old text would show behind the
    // new one.
    ASSERT_TRUE(SetClipboardText(*owner_, "a longer text that was there before\r\n"));
    EXPECT_TRUE(SetClipboardText(*owner_, GetParam().text));
    EXPECT_EQ(ReadClipboardText(), GetParam().read);
}

// The NUL case passes its length of 5, as the constructor would otherwise stop at the NUL itself:
// five bytes go in, "ab" comes back. The names become test names, so they are made of letters
// alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardRoundTripTest,
    testing::Values(RoundTrip{"LinesKeepTheirFinalCrLf", "A\tB\r\n\tC\r\n", "A\tB\r\n\tC\r\n"},
                    // Ω is outside Windows-1252: only the UTF-16 copy can keep it.
                    RoundTrip{"NonAscii", "Caf\xC3\xA9 \xCE\xA9 \xE2\x82\xAC\r\n", "Caf\xC3\xA9 \xCE\xA9 \xE2\x82\xAC\r\n"},
                    RoundTrip{"ANulEndsTheText", std::string("ab\0cd", 5), "ab"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST_F(ClipboardTest, AnEmptyTextEmptiesTheClipboard) {
    ASSERT_TRUE(SetClipboardText(*owner_, "x"));
    EXPECT_TRUE(SetClipboardText(*owner_, ""));
    // No text at all, not an empty string: the "x" has to be gone as well.
    EXPECT_EQ(ReadClipboardText(), std::nullopt);
}

#ifdef _WIN32
TEST_F(ClipboardTest, BothFormatsEndWithNul) {
    ASSERT_TRUE(SetClipboardText(*owner_, "Caf\xC3\xA9 \xCE\xA9\r\n"));
    const std::optional<std::string> unicode = ClipboardBlock(CF_UNICODETEXT);
    ASSERT_TRUE(unicode);
    const std::wstring wide = L"Caf\u00e9 \u03a9\r\n";
    // Eight UTF-16 units and the NUL, 9 times 2 bytes, make 18 bytes to compare.
    const std::string wideBytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(unicode->substr(0, wideBytes.size()), wideBytes);
    std::string ansi(16, '\0');
    // The length passed leaves out the NUL, so the converted text has none and the comparison
    // below adds it.
    ansi.resize(WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                    static_cast<int>(ansi.size()), nullptr, nullptr));
    const std::optional<std::string> text = ClipboardBlock(CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, ansi.size() + 1), ansi + '\0');
    // Ω has no Windows-1252 code; how it is narrowed is the system's choice.
    if (GetACP() == 1252) {
        EXPECT_EQ(text->substr(0, 5), "Caf\xE9 ");
    }
}

TEST_F(ClipboardTest, HeldByAnotherThreadFailsAndKeepsTheText) {
    ASSERT_TRUE(SetClipboardText(*owner_, "kept"));
    std::promise<bool> opened;
    std::promise<void> release;
    // The holder reports once it has tried to open the clipboard, then keeps it until told to let
    // go, so the attempt below falls within that time.
    std::thread holder([&] {
        const bool open = OpenClipboard(nullptr) != 0;
        opened.set_value(open);
        release.get_future().wait();
        if (open) CloseClipboard();
    });
    const bool held = opened.get_future().get();
    const bool set = SetClipboardText(*owner_, "lost");
    // Must come before the join, or the holder would wait for ever.
    release.set_value();
    holder.join();
    // Checked only after the join: an assertion that returned earlier would destroy a running
    // std::thread, which ends the program.
    ASSERT_TRUE(held);
    EXPECT_FALSE(set);
    EXPECT_EQ(ReadClipboardText(), "kept");
}
#endif

}  // namespace
}  // namespace tessel
