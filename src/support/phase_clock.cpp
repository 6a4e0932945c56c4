/*
 * Charges the time since the last call to the current phase, then switches to the named one.
 */
#include "support/phase_clock.h"

namespace tessel {

std::string_view PhaseClock::Enter(std::string_view name) noexcept {
    // One reading ends the old phase and starts the next, so no time falls between them.
    const auto now = std::chrono::steady_clock::now();
    std::string_view before;
    if (current_ != nullptr) {
        current_->seconds += std::chrono::duration<double>(now - since_).count();
        before = current_->name;
    }
    since_ = now;
    current_ = nullptr;
    if (name.empty()) return before;
    for (std::size_t i = 0; i < count_; ++i) {
        if (phases_[i].name == name) current_ = &phases_[i];
    }
    // With the array full, current_ stays null and the next call answers an empty name.
    if (current_ == nullptr && count_ < kMaxPhases) {
        current_ = &phases_[count_++];
        current_->name = name;
    }
    return before;
}

}  // namespace tessel
