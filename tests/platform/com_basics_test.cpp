// The COM basics the core relies on, natively and on Windows alike.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel {
namespace {

// Checks strings, the error object and value conversion at the COM automation level, mostly
// through one table-driven test. Each ChangeCase row names a function that fills a Source, the
// type to convert to and the answer expected; a single parameterised body then runs
// VariantChangeType and compares. Source owns whatever its value refers to, so the reference rows
// stay valid for the whole conversion. The failing rows also check that the target is left empty.
TEST(BstrTest, LengthPrefixedAndNullIsEmpty) {
    BSTR text = SysAllocStringLen(OLESTR("ab\0c"), 4);
    ASSERT_NE(text, nullptr);
    // The length is the 4 units passed in, not the 2 that a scan to the first NUL would find.
    EXPECT_EQ(SysStringLen(text), 4u);
    // A terminator follows the counted units, so index 4 may be read although the length is 4.
    EXPECT_EQ(text[4], 0);
    SysFreeString(text);
    // A null BSTR stands for the empty string: it has length 0, freeing it does nothing, and it
    // converts to "".
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
}

TEST(BstrTest, WrapperConvertsUtf8) {
    // The literal is split before the "e" because e is a hex digit and would otherwise be read as
    // part of the \x9F escape.
    const Bstr text("Gr\xC3\xBC\xC3\x9F" "e");
    // Seven UTF-8 bytes become five UTF-16 units, since the two accented letters take two bytes
    // each but one unit each.
    EXPECT_EQ(text.Length(), 5u);
    EXPECT_EQ(text.Utf8(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(ErrorInfoTest, ReadingTakesTheErrorAway) {
    ComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(CreateErrorInfo(creator.Put()), S_OK);
    // SetDescription takes a non-const LPOLESTR, so the literal needs the cast.
    creator->SetDescription(const_cast<LPOLESTR>(OLESTR("first")));
    ComPtr<IErrorInfo> info;
    // SetErrorInfo wants an IErrorInfo, so the object made through ICreateErrorInfo is asked for
    // its other interface.
    ASSERT_EQ(creator.As(IID_IErrorInfo, info), S_OK);
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

    ComPtr<IErrorInfo> read;
    EXPECT_EQ(GetErrorInfo(0, read.Put()), S_OK);
    ASSERT_TRUE(read);
    Bstr description;
    read->GetDescription(description.Put());
    EXPECT_EQ(description.Utf8(), "first");

    ComPtr<IErrorInfo> again;
    // The first read cleared the thread's error object, so the second finds none and answers
    // S_FALSE, which is a success code and not a failure.
    EXPECT_EQ(GetErrorInfo(0, again.Put()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(VariantTest, ClearReleasesStrings) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(OLESTR("x"));
    EXPECT_EQ(VariantClear(&value), S_OK);
    // VariantClear frees the string and also resets the type, so clearing the same VARIANT again
    // would free nothing twice.
    EXPECT_EQ(value.vt, VT_EMPTY);
}

// A value to convert, with what a reference in it points at.
class Source {
public:
    // The value starts as VT_EMPTY, so the "empty" rows can leave the Source untouched and the
    // destructor can clear it in every case.
    Source() { VariantInit(&value); }
    ~Source() {
        // Clearing a VT_BYREF value does not free what it points at. The targets are therefore
        // cleared on their own, and a string moved into one is freed exactly once.
        VariantClear(&value);
        for (const std::unique_ptr<VARIANT>& target : referred_) VariantClear(target.get());
    }
    // A copy would hold the same BSTR and the same pointers, and both objects would then free the
    // string.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // The setters write the type and the payload without clearing what was there, so a row calls
    // one of them once, on a value that is still empty.
    void Text(const char* utf8) {
        value.vt = VT_BSTR;
        // Detach gives the string to the VARIANT; without it the temporary Bstr would free it at
        // the end of this statement.
        value.bstrVal = Bstr(utf8).Detach();
    }
    void Real(double real) {
        value.vt = VT_R8;
        value.dblVal = real;
    }
    void Single(float real) {
        value.vt = VT_R4;
        value.fltVal = real;
    }
    // Takes the raw VARIANT_BOOL, where true is -1 and not 1, which is why the numeric results for
    // true are -1.
    void Boolean(VARIANT_BOOL boolean) {
        value.vt = VT_BOOL;
        value.boolVal = boolean;
    }
    void Long(LONG number) {
        value.vt = VT_I4;
        value.lVal = number;
    }
    void Short(SHORT number) {
        value.vt = VT_I2;
        value.iVal = number;
    }
    void Error(HRESULT code) {
        value.vt = VT_ERROR;
        value.scode = code;
    }
    // The value so far becomes the target of a VT_BYREF of its own type, or
    // of a VT_BYREF|VT_VARIANT.
    void ByReference() { Refer(static_cast<VARTYPE>(VT_BYREF | value.vt), false); }
    // May follow ByReference to build two levels: the value then refers to a VARIANT that itself
    // refers to a payload.
    void VariantReference() { Refer(static_cast<VARTYPE>(VT_BYREF | VT_VARIANT), true); }
    // Sets a reference type with no target, so there is nothing to own or to clear.
    void NullReference(VARTYPE type) {
        value.vt = static_cast<VARTYPE>(VT_BYREF | type);
        value.byref = nullptr;
    }

    // Public so that a row can set a bare type such as VT_NULL and the test can pass the address
    // to VariantChangeType.
    VARIANT value;

private:
    // Moves the current value into a VARIANT on the heap and turns the value into a reference to
    // it. With whole set the reference points at the VARIANT itself, as VT_BYREF|VT_VARIANT
    // requires; otherwise it points at the payload inside.
    void Refer(VARTYPE type, bool whole) {
        // Each target has its own allocation, so its address stays good when a second reference
        // makes the vector grow.
        referred_.push_back(std::make_unique<VARIANT>(value));
        VARIANT* target = referred_.back().get();
        // VariantInit resets the value without freeing, so the string copied bit for bit above now
        // belongs to the target alone. VariantClear here would free it under the target.
        VariantInit(&value);
        value.vt = type;
        // Every member of the union starts at its beginning.
        value.byref = whole ? static_cast<void*>(target) : static_cast<void*>(&target->lVal);
    }

    std::vector<std::unique_ptr<VARIANT>> referred_;
};

// One row of the conversion tables. Only the result field that matches the type is compared, and
// neither is looked at when the answer is a failure.
struct ChangeCase {
    const char* label;
    // A plain function pointer, so the lambdas in the tables must not capture anything.
    void (*make)(Source& source);
    VARTYPE type;
    HRESULT answer;
    long long number;  // the VT_I2, VT_I4 or VT_BOOL result
    const char* text;  // the VT_BSTR result
};

// GoogleTest finds this by argument-dependent lookup and prints the label of a failing row instead
// of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class VariantChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(VariantChangeTest, AnswersAsOleaut32) {
    const ChangeCase& c = GetParam();
    Source source;
    c.make(source);
    VARIANT target;
    VariantInit(&target);
    // An assertion that stops the test, because the checks below read the target by the type this
    // answer promises.
    ASSERT_EQ(VariantChangeType(&target, &source.value, 0, c.type), c.answer);
    // A refused conversion must leave the target VT_EMPTY, so there is also nothing to clear
    // before returning.
    if (FAILED(c.answer)) {
        EXPECT_EQ(target.vt, VT_EMPTY);
        return;
    }
    ASSERT_EQ(target.vt, c.type);
    // The type decides which union member holds the result. A row with a type not listed here
    // fails instead of passing unchecked.
    switch (c.type) {
        case VT_I2: EXPECT_EQ(target.iVal, c.number); break;
        case VT_I4: EXPECT_EQ(target.lVal, c.number); break;
        case VT_BOOL: EXPECT_EQ(target.boolVal, c.number); break;
        case VT_BSTR: EXPECT_EQ(Utf8FromBstr(target.bstrVal), c.text); break;
        default: ADD_FAILURE() << "no check for the type";
    }
    // Frees the string of a VT_BSTR result; for the numeric types it only resets the type.
    VariantClear(&target);
}

// What a script's numbers and texts become as a long.
INSTANTIATE_TEST_SUITE_P(
    ToLong, VariantChangeTest,
    testing::Values(
        ChangeCase{"text 1", [](Source& s) { s.Text("1"); }, VT_I4, S_OK, 1, nullptr},
        ChangeCase{"text -1", [](Source& s) { s.Text("-1"); }, VT_I4, S_OK, -1, nullptr},
        ChangeCase{"text in spaces", [](Source& s) { s.Text(" 12 "); }, VT_I4, S_OK, 12, nullptr},
        ChangeCase{"text 2.5 to even", [](Source& s) { s.Text("2.5"); }, VT_I4, S_OK, 2, nullptr},
        ChangeCase{"text 3.5 to even", [](Source& s) { s.Text("3.5"); }, VT_I4, S_OK, 4, nullptr},
        ChangeCase{"text -2.5 to even", [](Source& s) { s.Text("-2.5"); }, VT_I4, S_OK, -2, nullptr},
        ChangeCase{"text with exponent", [](Source& s) { s.Text("1.5e1"); }, VT_I4, S_OK, 15, nullptr},
        ChangeCase{"text with thousands", [](Source& s) { s.Text("1,000"); }, VT_I4, S_OK, 1000, nullptr},
        ChangeCase{"hexadecimal text", [](Source& s) { s.Text("&H10"); }, VT_I4, S_OK, 16, nullptr},
        ChangeCase{"hexadecimal text of all bits", [](Source& s) { s.Text("&HFFFFFFFF"); }, VT_I4, S_OK, -1,
                   nullptr},
        ChangeCase{"largest text", [](Source& s) { s.Text("2147483647"); }, VT_I4, S_OK, 2147483647, nullptr},
        ChangeCase{"text past the largest", [](Source& s) { s.Text("2147483648"); }, VT_I4, DISP_E_OVERFLOW, 0,
                   nullptr},
        ChangeCase{"text rounding past the largest", [](Source& s) { s.Text("2147483647.5"); }, VT_I4,
                   DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"text past the smallest", [](Source& s) { s.Text("-2147483649"); }, VT_I4, DISP_E_OVERFLOW, 0,
                   nullptr},
        ChangeCase{"huge text", [](Source& s) { s.Text("1e400"); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"word", [](Source& s) { s.Text("abc"); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"True is no number", [](Source& s) { s.Text("True"); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"empty text", [](Source& s) { s.Text(""); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"exponent without digits", [](Source& s) { s.Text("1e"); }, VT_I4, DISP_E_TYPEMISMATCH, 0,
                   nullptr},
        ChangeCase{"real 1.5 to even", [](Source& s) { s.Real(1.5); }, VT_I4, S_OK, 2, nullptr},
        ChangeCase{"real 2.5 to even", [](Source& s) { s.Real(2.5); }, VT_I4, S_OK, 2, nullptr},
        ChangeCase{"real -0.5 to even", [](Source& s) { s.Real(-0.5); }, VT_I4, S_OK, 0, nullptr},
        ChangeCase{"real -1.5 to even", [](Source& s) { s.Real(-1.5); }, VT_I4, S_OK, -2, nullptr},
        ChangeCase{"real just under the largest", [](Source& s) { s.Real(2147483647.4); }, VT_I4, S_OK,
                   2147483647, nullptr},
        ChangeCase{"real rounding past the largest", [](Source& s) { s.Real(2147483647.5); }, VT_I4,
                   DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"real rounding to the smallest", [](Source& s) { s.Real(-2147483648.5); }, VT_I4, S_OK,
                   -2147483647 - 1, nullptr},
        ChangeCase{"large real", [](Source& s) { s.Real(1e10); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"single 3.5 to even", [](Source& s) { s.Single(3.5f); }, VT_I4, S_OK, 4, nullptr},
        ChangeCase{"true", [](Source& s) { s.Boolean(VARIANT_TRUE); }, VT_I4, S_OK, -1, nullptr},
        ChangeCase{"short", [](Source& s) { s.Short(-5); }, VT_I4, S_OK, -5, nullptr},
        ChangeCase{"empty", [](Source&) {}, VT_I4, S_OK, 0, nullptr},
        ChangeCase{"null", [](Source& s) { s.value.vt = VT_NULL; }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"left-out argument", [](Source& s) { s.Error(DISP_E_PARAMNOTFOUND); }, VT_I4,
                   DISP_E_TYPEMISMATCH, 0, nullptr}));

// Hexadecimal text is judged by its bits: &HFFFF fills all 16 and reads as -1, while &H10000 needs
// a 17th and overflows. Reals are rounded to even before the range check, so -32768.5 becomes
// -32768 and fits, but 32767.5 becomes 32768 and does not.
INSTANTIATE_TEST_SUITE_P(
    ToShort, VariantChangeTest,
    testing::Values(
        ChangeCase{"hexadecimal text of all bits", [](Source& s) { s.Text("&HFFFF"); }, VT_I2, S_OK, -1, nullptr},
        ChangeCase{"hexadecimal text past the bits", [](Source& s) { s.Text("&H10000"); }, VT_I2, DISP_E_OVERFLOW,
                   0, nullptr},
        ChangeCase{"real rounding past the largest", [](Source& s) { s.Real(32767.5); }, VT_I2, DISP_E_OVERFLOW, 0,
                   nullptr},
        ChangeCase{"real rounding to the smallest", [](Source& s) { s.Real(-32768.5); }, VT_I2, S_OK, -32768,
                   nullptr},
        ChangeCase{"long past the largest", [](Source& s) { s.Long(40000); }, VT_I2, DISP_E_OVERFLOW, 0,
                   nullptr}));

// Anything but zero is true, and no rounding comes first: 0.4 and 0.5 would both round to 0 and
// turn false. The words True and False count in any case, other words are a type mismatch, and
// 1e400 overflows even though it is plainly not zero.
INSTANTIATE_TEST_SUITE_P(
    ToBoolean, VariantChangeTest,
    testing::Values(
        ChangeCase{"text True", [](Source& s) { s.Text("True"); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"text false", [](Source& s) { s.Text("false"); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"text FALSE", [](Source& s) { s.Text("FALSE"); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"text 1", [](Source& s) { s.Text("1"); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"text -1", [](Source& s) { s.Text("-1"); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"text 0", [](Source& s) { s.Text("0"); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"text 0.5 unrounded", [](Source& s) { s.Text("0.5"); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"word", [](Source& s) { s.Text("Yes"); }, VT_BOOL, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"huge text", [](Source& s) { s.Text("1e400"); }, VT_BOOL, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"real 0.4 unrounded", [](Source& s) { s.Real(0.4); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"real 0", [](Source& s) { s.Real(0); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"long 5", [](Source& s) { s.Long(5); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"empty", [](Source&) {}, VT_BOOL, S_OK, VARIANT_FALSE, nullptr}));

// A boolean becomes its number as text, "-1" or "0", and not a word. An empty value gives an empty
// string, whereas VT_NULL is refused. The number column is unused in these rows.
INSTANTIATE_TEST_SUITE_P(
    ToText, VariantChangeTest,
    testing::Values(
        ChangeCase{"long", [](Source& s) { s.Long(-40000); }, VT_BSTR, S_OK, 0, "-40000"},
        ChangeCase{"true", [](Source& s) { s.Boolean(VARIANT_TRUE); }, VT_BSTR, S_OK, 0, "-1"},
        ChangeCase{"false", [](Source& s) { s.Boolean(VARIANT_FALSE); }, VT_BSTR, S_OK, 0, "0"},
        ChangeCase{"real 1.5", [](Source& s) { s.Real(1.5); }, VT_BSTR, S_OK, 0, "1.5"},
        ChangeCase{"real -7.25", [](Source& s) { s.Real(-7.25); }, VT_BSTR, S_OK, 0, "-7.25"},
        ChangeCase{"real 0.1", [](Source& s) { s.Real(0.1); }, VT_BSTR, S_OK, 0, "0.1"},
        ChangeCase{"whole real", [](Source& s) { s.Real(100); }, VT_BSTR, S_OK, 0, "100"},
        ChangeCase{"empty", [](Source&) {}, VT_BSTR, S_OK, 0, ""},
        ChangeCase{"null", [](Source& s) { s.value.vt = VT_NULL; }, VT_BSTR, DISP_E_TYPEMISMATCH, 0, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    ThroughReferences, VariantChangeTest,
    testing::Values(
        ChangeCase{"long",
                   [](Source& s) {
                       s.Long(42);
                       s.ByReference();
                   },
                   VT_I4, S_OK, 42, nullptr},
        ChangeCase{"real",
                   [](Source& s) {
                       s.Real(2.5);
                       s.ByReference();
                   },
                   VT_I4, S_OK, 2, nullptr},
        ChangeCase{"single",
                   [](Source& s) {
                       s.Single(3.5f);
                       s.ByReference();
                   },
                   VT_I4, S_OK, 4, nullptr},
        ChangeCase{"text",
                   [](Source& s) {
                       s.Text("True");
                       s.ByReference();
                   },
                   VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"boolean",
                   [](Source& s) {
                       s.Boolean(VARIANT_TRUE);
                       s.ByReference();
                   },
                   VT_I4, S_OK, -1, nullptr},
        ChangeCase{"variant holding a text",
                   [](Source& s) {
                       s.Text("-1");
                       s.VariantReference();
                   },
                   VT_I4, S_OK, -1, nullptr},
        ChangeCase{"variant holding a reference",
                   [](Source& s) {
                       // Two levels: the outer VARIANT refers to one of type VT_BYREF|VT_I4, which
                       // refers to the 9. The calls must come in this order, innermost first.
                       s.Long(9);
                       s.ByReference();
                       s.VariantReference();
                   },
                   VT_I4, S_OK, 9, nullptr},
        ChangeCase{"variant holding a null",
                   [](Source& s) {
                       // VT_NULL inside the referenced VARIANT is refused just as it is when
                       // converted directly.
                       s.value.vt = VT_NULL;
                       s.VariantReference();
                   },
                   VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"null reference", [](Source& s) { s.NullReference(VT_I4); }, VT_I4, DISP_E_TYPEMISMATCH, 0,
                   nullptr},
        ChangeCase{"null variant reference", [](Source& s) { s.NullReference(VT_VARIANT); }, VT_BOOL,
                   DISP_E_TYPEMISMATCH, 0, nullptr}));

TEST(VariantTest, ChangesTheSourceInPlace) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(OLESTR("12"));
    // Source and target are the same VARIANT, so the text has to be read before the number
    // overwrites its pointer. Afterwards the value is a plain VT_I4 and owns nothing, which is why
    // no VariantClear follows.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 12);
}

}  // namespace
}  // namespace tessel
