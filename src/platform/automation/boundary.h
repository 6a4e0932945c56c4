// The edge between our C++ and a COM caller, which no exception may cross:
// every COM method that does more than answer a constant runs its body
// through GuardBoundary, those of the platform's seams (the OLE embedding
// and container) as well as the objects of the floors above.
#pragma once

#include <new>
#include <utility>

#include "platform/automation/com.h"

namespace tessel {

// Runs body, which answers an HRESULT, and answers for it when it throws:
// E_OUTOFMEMORY when memory ran out, E_UNEXPECTED for anything else. The
// latter is a fault of ours rather than a condition the caller can act on,
// and E_UNEXPECTED keeps it apart from the E_FAIL a method answers on purpose.
template <typename Body>
HRESULT GuardBoundary(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace tessel
