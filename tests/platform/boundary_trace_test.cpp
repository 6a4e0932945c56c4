// The trace of the boundary guard: off by default, switched on by the
// environment or the registry, one line for each failing answer with its
// code, the guarded method and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/automation/boundary.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/registry.h"

namespace tessel {
namespace {

constexpr const char* kTraceKey = "Software\\Calvara\\Tessel";

// An empty value removes the variable on both platforms. _putenv_s does so by itself, while setenv
// would leave a variable that exists and is empty, hence the unsetenv branch.
void SetTraceVariable(const char* value) {
#ifdef _WIN32
    _putenv_s("TESSEL_TRACE", value);
#else
    if (*value == '\0')
        unsetenv("TESSEL_TRACE");
    else
        setenv("TESSEL_TRACE", value, 1);
#endif
}

// A file that does not exist reads as "", so a trace that was never created and an empty one look
// the same to the tests. Binary mode keeps line ends as written; a CR before the newline would
// fail the check of the ending.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Leaves an error object on the calling thread, as a failing COM method does before it returns. It
// has to run inside the guarded body, on the thread that then reads the error.
void SetThreadError(const char* description) {
    ComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(CreateErrorInfo(creator.Put()), S_OK);
    const Bstr text(description);
    creator->SetDescription(text.Get());
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(creator.As(IID_IErrorInfo, info), S_OK);
    // SetErrorInfo takes its own reference, so the object outlives both pointers released at the
    // end of this function.
    SetErrorInfo(0, info.Get());
}

// The method the trace names.
HRESULT GuardedMethod(HRESULT (*body)()) { return GuardBoundary(body); }

class BoundaryTraceTest : public testing::Test {
protected:
    void SetUp() override {
        // The trace appends, so a file left by an earlier run would add its lines to this one's.
        std::remove(path_.c_str());
        // An error object left on the thread by an earlier test would become the reason in the
        // case that expects "no error information".
        SetErrorInfo(0, nullptr);
    }
    void TearDown() override {
        // Both switches outlast the test, the variable in the process and the value in the user's
        // registry, so they are undone here whichever of them the test used.
        SetTraceVariable("");
        Registry::System().DeleteValue(RegistryRoot::CurrentUser, kTraceKey, "Trace");
        std::remove(path_.c_str());
    }

    // Initialised while the fixture is constructed, when GoogleTest already knows the current
    // test, and so ready for SetUp.
    const std::string path_ = TracePath();

private:
    // A file of the test's own: ctest runs the tests of the program at once.
    static std::string TracePath() {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests end in "/0", "/1" and so on. The slash would point into a
        // directory, so "Name/0" becomes "Name-0".
        for (char& c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '-';
        return std::string(TESSEL_BINARY_DIR) + "/boundary-trace-" + name + ".txt";
    }
};

struct TraceCase {
    const char* label;
    HRESULT (*body)();
    HRESULT answer;
    const char* reason;  // null: no line
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.label; }

class BoundaryTraceLineTest : public BoundaryTraceTest, public testing::WithParamInterface<TraceCase> {};

TEST_P(BoundaryTraceLineTest, WritesEachFailureWithTheMethodAndTheReason) {
    const TraceCase& c = GetParam();
    SetTraceVariable(path_.c_str());
    EXPECT_EQ(GuardedMethod(c.body), c.answer);
    const std::string trace = ReadText(path_);
    if (c.reason == nullptr) {
        EXPECT_EQ(trace, "");
        return;
    }
    char code[16];
    // Ten characters and the terminator fit the 16. The cast is there because HRESULT is signed
    // and %X wants an unsigned value; E_INVALIDARG gives 0x80070057.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(c.answer));
    // rfind from position 0 can match only at the very start, which makes this a prefix test that
    // does not search the rest.
    EXPECT_EQ(trace.rfind(std::string("Tessel: ") + code + " from ", 0), 0u) << trace;
    EXPECT_NE(trace.find("GuardedMethod"), std::string::npos) << trace;
    const std::string ending = std::string(": ") + c.reason + "\n";
    EXPECT_TRUE(trace.ends_with(ending)) << trace;
    // The first newline is also the last character, so the text is exactly one line, even where
    // the description had several.
    EXPECT_EQ(trace.find('\n'), trace.size() - 1) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BoundaryTraceLineTest,
    testing::Values(
        TraceCase{"success", [] { return S_OK; }, S_OK, nullptr},
        TraceCase{"false is no failure", [] { return S_FALSE; }, S_FALSE, nullptr},
        TraceCase{"failure with error information",
                  []() -> HRESULT {
                      SetThreadError("The file could not be read.");
                      return E_INVALIDARG;
                  },
                  E_INVALIDARG, "The file could not be read."},
        TraceCase{"failure with a message of several lines",
                  []() -> HRESULT {
                      // The two line breaks in a row after the code give one " / " in the expected
                      // reason, not two: blank lines leave no empty piece behind.
                      SetThreadError("XML-Parser Error code 0x80004005.\r\n\r\nerror\r\nLine 0, Column 0");
                      return E_FAIL;
                  },
                  E_FAIL, "XML-Parser Error code 0x80004005. / error / Line 0, Column 0"},
        TraceCase{"failure without error information", [] { return E_FAIL; }, E_FAIL, "no error information"},
        TraceCase{"out of memory", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY, "out of memory"},
        TraceCase{"other exception", []() -> HRESULT { throw std::runtime_error("broken"); }, E_UNEXPECTED,
                  "broken"},
        TraceCase{"not an exception class", []() -> HRESULT { throw 5; }, E_UNEXPECTED,
                  "an exception of no standard type"}));

TEST_F(BoundaryTraceTest, IsOffUnlessSwitchedOn) {
    // A failure with nothing switched on, then below a success with the trace on: neither may
    // leave a line.
    EXPECT_EQ(GuardedMethod([] { return E_FAIL; }), E_FAIL);
    SetTraceVariable(path_.c_str());
    EXPECT_EQ(GuardedMethod([] { return S_OK; }), S_OK);
    EXPECT_EQ(ReadText(path_), "");
}

// GetErrorInfo takes the error object off the thread, so a trace that reads the description has to
// put the object back. Otherwise the check below would get S_FALSE and the caller would lose the
// message.
TEST_F(BoundaryTraceTest, LeavesTheErrorInformationForTheCaller) {
    SetTraceVariable(path_.c_str());
    EXPECT_EQ(GuardedMethod([]() -> HRESULT {
                  SetThreadError("kept");
                  return E_FAIL;
              }),
              E_FAIL);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
    Bstr description;
    info->GetDescription(description.Put());
    EXPECT_EQ(description.Utf8(), "kept");
}

TEST_F(BoundaryTraceTest, AppendsOneLinePerFailure) {
    SetTraceVariable(path_.c_str());
    GuardedMethod([] { return E_FAIL; });
    GuardedMethod([] { return E_POINTER; });
    const std::string trace = ReadText(path_);
    ASSERT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2) << trace;
    EXPECT_EQ(trace.find("Tessel: 0x80004005 from "), 0u) << trace;
    // The leading newline in the search ties the second entry to the start of a line of its own.
    // E_POINTER is 0x80004003, the earlier E_FAIL 0x80004005.
    EXPECT_NE(trace.find("\nTessel: 0x80004003 from "), std::string::npos) << trace;
}

TEST_F(BoundaryTraceTest, TheRegistryValueSwitchesItOnToo) {
    // The value holds the path of the trace file, just as the variable does. The variable is not
    // set in this test, so the line found below came by way of the registry.
    ASSERT_EQ(Registry::System().SetValue(RegistryRoot::CurrentUser, kTraceKey, "Trace", RegistryValue(path_)), S_OK);
    EXPECT_EQ(GuardedMethod([] { return E_FAIL; }), E_FAIL);
    EXPECT_NE(ReadText(path_).find("Tessel: 0x80004005 from "), std::string::npos);
}

}  // namespace
}  // namespace tessel
