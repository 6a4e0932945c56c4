// The guard at the COM boundary: what a throwing body answers instead.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "platform/automation/boundary.h"

namespace tessel {
namespace {

struct GuardCase {
    const char* label;
    // A plain function pointer, so the bodies are lambdas without captures. Those that just throw
    // spell out their HRESULT return type; it would otherwise be deduced as void and not convert.
    HRESULT (*body)();
    HRESULT answer;
};

// GoogleTest finds this by argument lookup and prints the label instead of the bytes of the
// struct.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.label; }

class GuardBoundaryTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardBoundaryTest, AnswersForTheBody) { EXPECT_EQ(GuardBoundary(GetParam().body), GetParam().answer); }

INSTANTIATE_TEST_SUITE_P(
    Bodies, GuardBoundaryTest,
    testing::Values(
        GuardCase{"success", [] { return S_FALSE; }, S_FALSE},
        GuardCase{"failure", [] { return E_INVALIDARG; }, E_INVALIDARG},
        GuardCase{"out of memory", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        GuardCase{"array too long", []() -> HRESULT { throw std::bad_array_new_length(); }, E_OUTOFMEMORY},
        GuardCase{"string too long",
                  []() -> HRESULT {
                      std::string text;
                      // One past the limit throws std::length_error, a std::logic_error and not a
                      // std::bad_alloc, hence E_UNEXPECTED and not E_OUTOFMEMORY.
                      text.resize(text.max_size() + 1);
                      return S_OK;
                  },
                  E_UNEXPECTED},
        GuardCase{"other exception", []() -> HRESULT { throw std::runtime_error("broken"); }, E_UNEXPECTED},
        GuardCase{"not an exception class", []() -> HRESULT { throw 5; }, E_UNEXPECTED}));

// The lambda captures by reference and so cannot become a function pointer: the guard has to take
// other callables too, and call this one exactly once.
TEST(GuardBoundaryTest, RunsTheBodyOnceWithItsState) {
    int runs = 0;
    EXPECT_EQ(GuardBoundary([&] {
                  ++runs;
                  return S_OK;
              }),
              S_OK);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tessel
