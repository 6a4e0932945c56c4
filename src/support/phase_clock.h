// How long the phases of one run take, for the tools' --timings. Code with
// phases worth telling apart is handed a clock, or null, and marks each
// phase with a PhaseScope: with null nothing is measured, and with a clock
// two readings of the steady clock a phase are all it costs.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

namespace tessel {

class PhaseClock {
public:
    struct Phase {
        std::string_view name;
        double seconds = 0;
    };
    // More distinct phases than any run has; the time of further ones goes
    // to no phase.
    static constexpr std::size_t kMaxPhases = 16;

    // From now on the time goes to the phase of that name (empty: to none),
    // added to what it had before; a name new to the clock comes after the
    // others. Answers the phase the time went to until now. The name must
    // outlive the clock (a literal).
    std::string_view Enter(std::string_view name) noexcept;

    // Every phase that has been entered, in the order of their first entry.
    std::span<const Phase> phases() const { return {phases_.data(), count_}; }

private:
    std::array<Phase, kMaxPhases> phases_{};
    std::size_t count_ = 0;
    Phase* current_ = nullptr;
    std::chrono::steady_clock::time_point since_;
};

// The time from its making to its end goes to the phase on the clock, if
// any (or to the phases it goes on to, one after the other); then back to the
// phase it had before, so that a phase inside another takes its own time out
// of the other's.
class PhaseScope {
public:
    PhaseScope(PhaseClock* clock, std::string_view phase) noexcept
        : clock_(clock), outer_(clock != nullptr ? clock->Enter(phase) : std::string_view()) {}
    ~PhaseScope() {
        if (clock_ != nullptr) clock_->Enter(outer_);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

    // The time goes to the next phase of the same scope from now on.
    void Next(std::string_view phase) noexcept {
        if (clock_ != nullptr) clock_->Enter(phase);
    }

private:
    PhaseClock* clock_;
    std::string_view outer_;
};

}  // namespace tessel
