#include "platform/windows/input_scope.h"

#include <utility>
#include <vector>

namespace tessel {
namespace {

thread_local int depth = 0;
thread_local std::vector<std::function<void()>> pending;

}  // namespace

InputScope::InputScope() { ++depth; }

InputScope::~InputScope() {
    if (--depth > 0) return;
    // An action may end objects whose destruction sends input again: those
    // scopes nest inside this loop, which picks up what they leave.
    while (!pending.empty()) {
        std::function<void()> action = std::move(pending.back());
        pending.pop_back();
        ++depth;
        action();
        --depth;
    }
}

void AfterInput(std::function<void()> action) {
    if (depth == 0) {
        action();
        return;
    }
    pending.push_back(std::move(action));
}

}  // namespace tessel
