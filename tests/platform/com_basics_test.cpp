// The COM basics the core relies on, natively and on Windows alike.
#include <gtest/gtest.h>

#include "platform/bstr.h"
#include "platform/com_ptr.h"

namespace tessel {
namespace {

TEST(BstrTest, LengthPrefixedAndNullIsEmpty) {
    BSTR text = SysAllocStringLen(OLESTR("ab\0c"), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 4u);
    EXPECT_EQ(text[4], 0);
    SysFreeString(text);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
}

TEST(BstrTest, WrapperConvertsUtf8) {
    const Bstr text("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(text.Length(), 5u);
    EXPECT_EQ(text.Utf8(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(ErrorInfoTest, ReadingTakesTheErrorAway) {
    ComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(CreateErrorInfo(creator.Put()), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(OLESTR("first")));
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(creator.As(IID_IErrorInfo, info), S_OK);
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

    ComPtr<IErrorInfo> read;
    EXPECT_EQ(GetErrorInfo(0, read.Put()), S_OK);
    ASSERT_TRUE(read);
    Bstr description;
    read->GetDescription(description.Put());
    EXPECT_EQ(description.Utf8(), "first");

    ComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, again.Put()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(VariantTest, ClearReleasesStrings) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(OLESTR("x"));
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
}

TEST(VariantTest, ChangesIntegerTypes) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_I2;
    source.iVal = -5;
    VARIANT target;
    VariantInit(&target);
    ASSERT_EQ(VariantChangeType(&target, &source, 0, VT_I4), S_OK);
    EXPECT_EQ(target.vt, VT_I4);
    EXPECT_EQ(target.lVal, -5);
}

}  // namespace
}  // namespace tessel
