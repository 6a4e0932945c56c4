// What a host developer who switched the trace on reads when a call of the
// control fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"

namespace tessel {
namespace {

// Points TESSEL_TRACE at a file, makes one load fail on a missing result, and checks the text
// written there.
TEST(FailureTraceTest, AFailedLoadIsWrittenWithTheMethodAndTheMessage) {
    const std::string path = std::string(TESSEL_BINARY_DIR) + "/control-trace.txt";
    // The start of the file is compared below, so text from an earlier run must not be left in it.
    std::remove(path.c_str());
#ifdef _WIN32
    _putenv_s("TESSEL_TRACE", path.c_str());
#else
    setenv("TESSEL_TRACE", path.c_str(), 1);
#endif
    const ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
    ASSERT_TRUE(control);
    const Bstr missing(std::string(TESSEL_BINARY_DIR) + "/no-such-result.xml");
    const HRESULT hr = control->DisplayDifferences(missing.Get());
#ifdef _WIN32
    _putenv_s("TESSEL_TRACE", "");
#else
    // Unset before the first check, so a failed check cannot leave tracing on for later tests.
    unsetenv("TESSEL_TRACE");
#endif
    EXPECT_TRUE(FAILED(hr));

    std::ifstream file(path, std::ios::binary);
    const std::string trace{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    // Position 0 means the trace begins with this text, such as "Tessel: 0x80004005 from " for
    // E_FAIL.
    EXPECT_EQ(trace.rfind(std::string("Tessel: ") + code + " from ", 0), 0u) << trace;
    EXPECT_NE(trace.find("ZTesselWnd::DisplayDifferences"), std::string::npos) << trace;
    EXPECT_NE(trace.find(": XML-Parser Error code "), std::string::npos) << trace;
    EXPECT_NE(trace.find("no-such-result.xml"), std::string::npos) << trace;
    // Windows refuses to remove a file that is still open here.
    file.close();
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tessel
