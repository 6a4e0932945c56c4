#include "platform/windows/input_scope.h"

#include <utility>
#include <vector>

namespace tessel {
namespace {

using PendingActions = std::vector<std::function<void()>>;

// Only trivially destructible thread-local values: one with a destructor
// makes MinGW's runtime pin the DLL until the thread ends, so a host's
// CoFreeUnusedLibraries could not unload it and a thread that frees it on
// its way out would wait for ever. The list exists only while input is
// handled and actions wait.
thread_local int depth = 0;
thread_local PendingActions* pending = nullptr;

}  // namespace

InputScope::InputScope() { ++depth; }

InputScope::~InputScope() {
    if (--depth > 0) return;
    // An action may end objects whose destruction sends input again: those
    // scopes nest inside this loop, which picks up what they leave.
    while (pending != nullptr && !pending->empty()) {
        std::function<void()> action = std::move(pending->back());
        pending->pop_back();
        ++depth;
        action();
        --depth;
    }
    delete pending;
    pending = nullptr;
}

void AfterInput(std::function<void()> action) {
    if (depth == 0) {
        action();
        return;
    }
    if (pending == nullptr) pending = new PendingActions;
    pending->push_back(std::move(action));
}

}  // namespace tessel
