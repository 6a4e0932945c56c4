#include "cli/output/text_output.h"

#include "platform/system/process.h"

namespace tessel::cli {

// A failure sticks: later calls return false even if their own write succeeds. The block is
// cleared either way, so text that failed is not retried.
bool TextOutput::Flush() {
    if (stream_ == nullptr || block_.empty()) return !failed_;
    const bool written = mode_ == Mode::kBytes ? WriteBytes(stream_, block_)
                                               : std::fwrite(block_.data(), 1, block_.size(), stream_) == block_.size();
    failed_ = failed_ || !written;
    block_.clear();
    return !failed_;
}

}  // namespace tessel::cli
