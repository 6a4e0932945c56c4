// The error reporter: message formatting and the thread's error information.
#include <gtest/gtest.h>

#include "module/guids.h"
#include "module/messages.h"
#include "result/report_error.h"
#include "support/error_info.h"

namespace tessel {
namespace {

TEST(ReportErrorTest, FormatsTheTemplateIntoTheThreadErrorInfo) {
    const HRESULT result = ZReportError(IDS_TESSEL_CALL_ERROR, E_FAIL, MessageCode(E_FAIL), "it broke");
    EXPECT_EQ(result, E_FAIL);
    const test::ThreadError error = test::TakeThreadError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.description, "COM-Error code 0x80004005 during Tessel call.\n\nit broke");
    EXPECT_TRUE(IsEqualGUID(error.guid, IID_ITesselWnd));
    // Reading takes the error away.
    EXPECT_FALSE(test::TakeThreadError().present);
}

TEST(ReportErrorTest, ParserMessageHasItsLayout) {
    const HRESULT code = static_cast<HRESULT>(0xC00CE225u);
    ZReportError(IDS_XML_PARSER_ERROR, code, MessageCode(code), "file.xml", "bad element", 12L, 7L);
    EXPECT_EQ(test::TakeThreadError().description,
              "XML-Parser Error code 0xC00CE225 in file file.xml.\r\n\r\nbad element\nLine 12, Column 7\n");
}

TEST(ReportErrorTest, ZeroCodeBecomesDispException) {
    EXPECT_EQ(ZReportError(IDS_TESSEL_CALL_ERROR, S_OK, 0ul, ""), DISP_E_EXCEPTION);
    EXPECT_EQ(test::TakeThreadError().description, "COM-Error code 0x0 during Tessel call.\n\n");
}

TEST(ReportErrorTest, LongMessagesAreCutAt4095Bytes) {
    const std::string reason(5000, 'r');
    ZReportError(IDS_TESSEL_CALL_ERROR, E_FAIL, MessageCode(E_FAIL), reason.c_str());
    const std::string description = test::TakeThreadError().description;
    EXPECT_EQ(description.size(), 4095u);
    EXPECT_EQ(description.substr(0, 8), "COM-Erro");
}

TEST(ReportErrorTest, CutNeverSplitsACharacter) {
    // 47 bytes of template text, then two-byte characters: the cut at 4095
    // falls inside one of them, which is dropped whole.
    std::string reason;
    for (int i = 0; i < 2100; ++i) reason += "\xC3\xA9";
    ZReportError(IDS_TESSEL_CALL_ERROR, E_FAIL, MessageCode(E_FAIL), reason.c_str());
    const std::string description = test::TakeThreadError().description;
    EXPECT_LE(description.size(), 4095u);
    EXPECT_GE(description.size(), 4094u);
    EXPECT_EQ(description.substr(description.size() - 2), "\xC3\xA9");
}

TEST(ReportErrorTest, SourceIsTheRegisteredProgIdOrNone) {
    ZReportError(IDS_TESSEL_CALL_ERROR, E_FAIL, MessageCode(E_FAIL), "x");
    const test::ThreadError error = test::TakeThreadError();
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_TesselWnd, &progId)) && progId != nullptr) {
        EXPECT_FALSE(error.source.empty());
        CoTaskMemFree(progId);
    } else {
        EXPECT_TRUE(error.source.empty());
    }
}

}  // namespace
}  // namespace tessel
