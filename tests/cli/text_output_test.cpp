// Output that reaches its stream in blocks while it is produced: every byte
// arrives, in order, and most of a large output before its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/output/text_output.h"

namespace tessel {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What the stream holds so far, read from its start.
std::string Contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
    std::fseek(file, 0, SEEK_END);
    return text;
}

// Lines of every length from 0 to 999 bytes, about half a megabyte, with CR LF
// and LF ends mixed: several blocks, cut anywhere in a line.
std::string ManyLines() {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text.append(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26));
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

class TextOutputTest : public testing::TestWithParam<cli::TextOutput::Mode> {};

TEST_P(TextOutputTest, TheStreamGetsEveryByteInOrder) {
    File file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    const std::string text = ManyLines();
    {
        cli::TextOutput out(file.get(), GetParam());
        for (std::size_t i = 0; i < text.size(); i += 333) out += std::string_view(text).substr(i, 333);
        out += '!';
    }
    EXPECT_EQ(Contents(file.get()), text + "!");
}

TEST_P(TextOutputTest, MostOfALargeOutputIsWrittenBeforeItsEnd) {
    File file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    const std::string text = ManyLines();
    cli::TextOutput out(file.get(), GetParam());
    out += text;
    const std::string early = Contents(file.get());
    EXPECT_GE(early.size(), text.size() / 2);
    EXPECT_EQ(early, text.substr(0, early.size()));
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Contents(file.get()), text);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextOutputTest,
                         testing::Values(cli::TextOutput::Mode::kText, cli::TextOutput::Mode::kBytes));

TEST(TextOutputFailure, AStreamThatRefusesWritesIsReported) {
    const std::string path = testing::TempDir() + "text_output_read_only.txt";
    File(std::fopen(path.c_str(), "wb"));
    File readOnly(std::fopen(path.c_str(), "rb"));
    ASSERT_NE(readOnly, nullptr);
    cli::TextOutput out(readOnly.get(), cli::TextOutput::Mode::kText);
    out += "a line\n";
    EXPECT_FALSE(out.Flush());
    // Once failed, later blocks do not hide the loss.
    out += "another line\n";
    EXPECT_FALSE(out.Flush());
}

TEST(TextOutputString, CollectsEverythingWithoutAStream) {
    std::string text;
    cli::TextOutput out(text);
    const std::string lines = ManyLines();
    out += lines;
    out += '.';
    EXPECT_EQ(text, lines + ".");
    EXPECT_TRUE(out.Flush());
}

}  // namespace
}  // namespace tessel
