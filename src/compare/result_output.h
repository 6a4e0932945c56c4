// The text of a difference result file as it is written: escaped, gathered
// in blocks and handed to a sink, so that a large result never stands in
// memory as a whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace tessel::compare {

class ResultOutput {
public:
    // Takes a block of text; false when it could not be written.
    using Sink = std::function<bool(std::string_view)>;

    explicit ResultOutput(Sink sink) : sink_(std::move(sink)) {}
    // What is left goes to the sink, unless an exception (memory ran out)
    // ends the writing: a result cut short is not written further, and a
    // sink that throws again would end the program.
    ~ResultOutput() {
        if (std::uncaught_exceptions() == exceptions_) Flush();
    }
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    void Raw(std::string_view text) {
        block_.append(text);
        if (block_.size() >= kBlockSize) Flush();
    }
    // Two blanks a level, up to a depth that real files reach: deeper
    // levels are not indented further, so a result never grows with the
    // square of its depth.
    void Indent(std::size_t depth) { block_.append(2 * std::min(depth, kDeepestIndent), ' '); }
    // Character data: &, < and > escaped, and CR kept as a reference.
    void Text(std::string_view text);
    // An attribute value in double quotes, whitespace kept by references.
    void AttributeValue(std::string_view text);
    // " name=\"value\"".
    void Attribute(std::string_view name, std::string_view value);

    // Hands the block to the sink; false once any write has failed.
    bool Flush();

private:
    // The exceptions in flight when the output was made.
    int exceptions_ = std::uncaught_exceptions();
    static constexpr std::size_t kBlockSize = 1 << 20;
    static constexpr std::size_t kDeepestIndent = 64;

    void Escaped(std::string_view text, std::string_view special);

    Sink sink_;
    std::string block_;
    bool failed_ = false;
};

}  // namespace tessel::compare
