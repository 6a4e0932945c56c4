// Input messages nest: a click sends further messages from inside its own
// handling, and a host's event handler may let go of the control in the
// middle of it. What would end an object still on the stack waits until the
// outermost input message of the thread is handled.
#pragma once

#include <functional>

namespace tessel {

// Held by every entry point of an input message, for the whole handling.
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

// Runs action once no input message is being handled on this thread; at
// once when none is.
void AfterInput(std::function<void()> action);

}  // namespace tessel
