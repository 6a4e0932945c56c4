// The edge between our C++ and a COM caller, which no exception may cross:
// every COM method that does more than answer a constant runs its body
// through GuardBoundary, those of the platform's seams (the OLE embedding
// and container) as well as the objects of the floors above.
#pragma once

#include <exception>
#include <new>
#include <utility>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "platform/automation/boundary_trace.h"
#include "platform/automation/com.h"

namespace tessel {

// Where a guard stands: the method's whole name where the library can tell
// it, its bare name where it cannot (clang 14 lacks the builtin that
// libstdc++'s std::source_location needs).
#if defined(__cpp_lib_source_location)
using GuardSite = std::source_location;
#else
struct GuardSite {
    static constexpr GuardSite current(const char* function = __builtin_FUNCTION()) noexcept {
        return GuardSite{function};
    }
    constexpr const char* function_name() const noexcept { return function; }
    const char* function;
};
#endif

// Runs body, which answers an HRESULT, and answers for it when it throws:
// E_OUTOFMEMORY when memory ran out, E_UNEXPECTED for anything else. The
// latter is a fault of ours rather than a condition the caller can act on,
// and E_UNEXPECTED keeps it apart from the E_FAIL a method answers on purpose.
// Every failure goes to the trace (boundary_trace.h), named by the method
// the guard stands in.
template <typename Body>
HRESULT GuardBoundary(Body&& body, GuardSite where = GuardSite::current()) noexcept {
    HRESULT answer;
    try {
        answer = std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        TraceBoundaryException(E_OUTOFMEMORY, where.function_name(), "out of memory");
        return E_OUTOFMEMORY;
    } catch (const std::exception& failure) {
        TraceBoundaryException(E_UNEXPECTED, where.function_name(), failure.what());
        return E_UNEXPECTED;
    } catch (...) {
        TraceBoundaryException(E_UNEXPECTED, where.function_name(), "an exception of no standard type");
        return E_UNEXPECTED;
    }
    if (FAILED(answer)) TraceBoundaryFailure(answer, where.function_name());
    return answer;
}

}  // namespace tessel
