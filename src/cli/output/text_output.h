// Output text that goes to a stream in blocks while it is produced, so that
// the lines of a large result never stand in memory all at once; or, for
// tests, collects into a string.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tessel::cli {

class TextOutput {
public:
    // How a stream receives the text.
    enum class Mode {
        kText,   // through the stream's own mode (on Windows LF becomes CR LF)
        kBytes,  // as the bytes are: text with its own CR LF
    };

    // Collects everything in text.
    explicit TextOutput(std::string& text) : text_(&text) {}
    TextOutput(std::FILE* stream, Mode mode) : text_(&block_), stream_(stream), mode_(mode) {}
    // Hands what is left to the stream.
    ~TextOutput() { Flush(); }
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    TextOutput& operator+=(std::string_view text) {
        size_ += text.size();
        text_->append(text);
        if (stream_ != nullptr && text_->size() >= kBlockSize) Flush();
        return *this;
    }
    TextOutput& operator+=(char c) { return *this += std::string_view(&c, 1); }

    // Writes the block so far; false when a write to the stream has failed.
    bool Flush();
    // How many bytes were given so far.
    std::uint64_t size() const { return size_; }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    std::string block_;
    std::string* text_;
    std::FILE* stream_ = nullptr;
    Mode mode_ = Mode::kText;
    bool failed_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace tessel::cli
