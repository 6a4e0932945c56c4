// The table-driven IDispatch through a small dual interface shaped like the
// control's: properties with get and put halves, [out, retval] results, the
// argument types of the control, the coercions automation clients rely on,
// error information as a script's exception, and the type-information seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/com_object.h"
#include "com/dispatch.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "support/error_info.h"
#include "support/variant.h"

namespace tessel {
namespace {

// The fixed 32-bit type lets a mode travel as VT_I4; the property test writes it as a number and
// reads back a VT_I4.
enum class TestMode : std::int32_t { kBrowse = 0, kEdit = 1, kMerge = 2 };

struct ITestWnd : IDispatch {
    STDMETHOD(get_Lock)(VARIANT_BOOL* pVal) = 0;                         // DISPID 3
    STDMETHOD(put_Lock)(VARIANT_BOOL value) = 0;                         // DISPID 3
    STDMETHOD(KeepWorkspaceObject)(BSTR* objectName) = 0;                // DISPID 4, [in]
    STDMETHOD(Select)(LONG row, VARIANT_BOOL extend, BSTR label) = 0;    // DISPID 5
    STDMETHOD(get_Mode)(TestMode* pVal) = 0;                             // DISPID 6
    STDMETHOD(put_Mode)(TestMode value) = 0;                             // DISPID 6
    STDMETHOD(get_Item)(LONG index, BSTR* pVal) = 0;                     // DISPID 7
    STDMETHOD(put_Item)(LONG index, BSTR value) = 0;                     // DISPID 7
    STDMETHOD(get_Count)(LONG* pVal) = 0;                                // DISPID 8, no put
    STDMETHOD(Fail)(LONG failure, BSTR description) = 0;                // DISPID 9
    STDMETHOD(Throw)(BSTR text, LONG kind) = 0;                          // DISPID 10

protected:
    // Protected, so that nobody can delete the object through an interface pointer instead of
    // releasing it.
    ~ITestWnd() = default;
};

// {5D0C3B7E-2A41-4F6D-8E95-1B7C4A3D2E60}
const IID kIidTestWnd = {0x5D0C3B7E, 0x2A41, 0x4F6D, {0x8E, 0x95, 0x1B, 0x7C, 0x4A, 0x3D, 0x2E, 0x60}};

constexpr OLECHAR kErrorSource[] = OLESTR("Tessel.TestWnd");
// The valid indexes are 0 to 2, so kItems itself serves the tests as the first index outside.
constexpr LONG kItems = 3;

// What ZTestWnd::TypeInfo answers.
ITypeInfo* testTypeInfo = nullptr;

// Records what its methods were called with.
class ZTestWnd : public DispatchImpl<ZTestWnd, ITestWnd> {
public:
    STDMETHODIMP get_Lock(VARIANT_BOOL* pVal) override {
        // The methods set lastCall before anything in them can fail. An empty lastCall therefore
        // proves that Invoke refused the call before reaching a method.
        lastCall = "get_Lock";
        if (pVal == nullptr) return E_POINTER;
        *pVal = lock;
        return S_OK;
    }
    STDMETHODIMP put_Lock(VARIANT_BOOL value) override {
        lastCall = "put_Lock";
        lock = value;
        return S_OK;
    }
    STDMETHODIMP KeepWorkspaceObject(BSTR* objectName) override {
        lastCall = "KeepWorkspaceObject";
        // Stored before the null check and later compared as an address only, since what it points
        // to may be gone when the call is over.
        keptPointer = objectName;
        if (objectName == nullptr) return E_POINTER;
        kept = Utf8FromBstr(*objectName);
        return S_OK;
    }
    STDMETHODIMP Select(LONG row, VARIANT_BOOL extend, BSTR label) override {
        lastCall = "Select";
        selectedRow = row;
        selectedExtend = extend;
        // Copied into a string of the object's own, because the label belongs to the caller and
        // need not outlive the call.
        selectedLabel = Utf8FromBstr(label);
        return S_OK;
    }
    STDMETHODIMP get_Mode(TestMode* pVal) override {
        lastCall = "get_Mode";
        *pVal = mode;
        return S_OK;
    }
    STDMETHODIMP put_Mode(TestMode value) override {
        lastCall = "put_Mode";
        mode = value;
        return S_OK;
    }
    STDMETHODIMP get_Item(LONG index, BSTR* pVal) override {
        lastCall = "get_Item";
        // Fails before pVal is touched, which the test of a failing get relies on when it expects
        // an empty result.
        if (index < 0 || index >= kItems) return E_INVALIDARG;
        return NewBstr(items[index], pVal);
    }
    STDMETHODIMP put_Item(LONG index, BSTR value) override {
        lastCall = "put_Item";
        if (index < 0 || index >= kItems) return E_INVALIDARG;
        items[index] = Utf8FromBstr(value);
        return S_OK;
    }
    STDMETHODIMP get_Count(LONG* pVal) override {
        lastCall = "get_Count";
        *pVal = kItems;
        return S_OK;
    }
    // Answers failure, with error information when there is a description.
    STDMETHODIMP Fail(LONG failure, BSTR description) override {
        lastCall = "Fail";
        // SysStringLen answers 0 for a null BSTR, so a null description counts as none, just like
        // an empty one.
        if (SysStringLen(description) != 0) {
            ComPtr<ICreateErrorInfo> creator;
            ComPtr<IErrorInfo> info;
            // Both pointers lead to the same error object: the source and description are set
            // through creator, and the thread is given it as info.
            if (FAILED(CreateErrorInfo(creator.Put())) || FAILED(creator.As(IID_IErrorInfo, info))) return E_FAIL;
            creator->SetSource(const_cast<LPOLESTR>(kErrorSource));
            creator->SetDescription(description);
            // The thread takes a reference of its own, so the error object outlives the two local
            // pointers.
            SetErrorInfo(0, info.Get());
        }
        // The number is returned as it came, even a success code. The case that answers S_FALSE
        // and still leaves error information depends on that.
        return static_cast<HRESULT>(failure);
    }
    // Throws std::bad_alloc for kind 0, another exception otherwise.
    STDMETHODIMP Throw(BSTR text, LONG kind) override {
        lastCall = "Throw";
        // Neither exception is caught here; turning them into an HRESULT is left to Invoke, which
        // the throw test checks.
        if (kind == 0) throw std::bad_alloc();
        throw std::runtime_error(Utf8FromBstr(text));
    }

    static std::span<const ComInterfaceEntry<ZTestWnd>> Interfaces() {
        static const ComInterfaceEntry<ZTestWnd> entries[] = {
            InterfaceEntry<ZTestWnd, ITestWnd>(kIidTestWnd),
            InterfaceEntry<ZTestWnd, IDispatch>(IID_IDispatch),
        };
        return entries;
    }
    static std::span<const DispatchMember> DispatchMembers() {
        using Kind = DispatchKind;
        // The two halves of a property share a name and a DISPID and differ in their kind.
        // InPointer(0) marks the BSTR* of KeepWorkspaceObject as an argument, since by its type
        // alone it looks like the result pointer of get_Item. Count has no put row, so writing it
        // finds no member.
        static constexpr DispatchMember members[] = {
            {"Lock", 3, Kind::kPropertyGet, InvokerOf<&ITestWnd::get_Lock>()},
            {"Lock", 3, Kind::kPropertyPut, InvokerOf<&ITestWnd::put_Lock>()},
            {"KeepWorkspaceObject", 4, Kind::kMethod, InvokerOf<&ITestWnd::KeepWorkspaceObject, InPointer(0)>()},
            {"Select", 5, Kind::kMethod, InvokerOf<&ITestWnd::Select>()},
            {"Mode", 6, Kind::kPropertyGet, InvokerOf<&ITestWnd::get_Mode>()},
            {"Mode", 6, Kind::kPropertyPut, InvokerOf<&ITestWnd::put_Mode>()},
            {"Item", 7, Kind::kPropertyGet, InvokerOf<&ITestWnd::get_Item>()},
            {"Item", 7, Kind::kPropertyPut, InvokerOf<&ITestWnd::put_Item>()},
            {"Count", 8, Kind::kPropertyGet, InvokerOf<&ITestWnd::get_Count>()},
            {"Fail", 9, Kind::kMethod, InvokerOf<&ITestWnd::Fail>()},
            {"Throw", 10, Kind::kMethod, InvokerOf<&ITestWnd::Throw>()},
        };
        return members;
    }
    // Hands out a borrowed pointer, and null means there is no type information. The tests switch
    // between the two through the global.
    static ITypeInfo* TypeInfo() { return testTypeInfo; }

    std::string lastCall;
    VARIANT_BOOL lock = VARIANT_FALSE;
    std::string kept;
    BSTR* keptPointer = nullptr;
    LONG selectedRow = 0;
    VARIANT_BOOL selectedExtend = VARIANT_FALSE;
    std::string selectedLabel;
    TestMode mode = TestMode::kBrowse;
    std::string items[kItems];

protected:
    ZTestWnd() = default;
    ~ZTestWnd() = default;
};

using test::Variant;

// The arguments of one call in declaration order, owning what they hold.
class Arguments {
public:
    Arguments() = default;
    // A copy would free the same texts a second time, and its references would still point into
    // the targets of the original.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments() {
        // Clearing a VT_BYREF value does not free what it refers to. The texts behind references
        // are owned by targets_ and freed by the second loop, so each text is freed once.
        for (VARIANT& value : values) VariantClear(&value);
        for (VARIANT& target : targets_) VariantClear(&target);
    }

    Arguments& Long(LONG number) {
        VARIANT& value = Add(VT_I4);
        value.lVal = number;
        return *this;
    }
    Arguments& Real(double number) {
        VARIANT& value = Add(VT_R8);
        value.dblVal = number;
        return *this;
    }
    Arguments& Boolean(VARIANT_BOOL boolean) {
        VARIANT& value = Add(VT_BOOL);
        value.boolVal = boolean;
        return *this;
    }
    Arguments& Text(const char* utf8) {
        VARIANT& value = Add(VT_BSTR);
        // Detach hands the text over to the variant, and the destructor frees it from there.
        value.bstrVal = Bstr(utf8).Detach();
        return *this;
    }
    Arguments& NullText() {
        // The pointer is null because Add creates the VARIANT zeroed; nothing sets it later. This
        // is how a null BSTR arrives, which is to be read as an empty text.
        Add(VT_BSTR);
        return *this;
    }
    Arguments& Empty() {
        Add(VT_EMPTY);
        return *this;
    }
    Arguments& Copy(VARIANT& value) {
        // VariantCopy clears its target first, so the new value must already be a valid empty one.
        // A text is duplicated, and both sides free their own. The source should belong to another
        // Arguments, as Add may move the values of this one.
        VariantCopy(&Add(VT_EMPTY), &value);
        return *this;
    }
    Arguments& Null() {
        Add(VT_NULL);
        return *this;
    }
    // A left-out argument, as Visual Basic passes it.
    Arguments& Missing() {
        VARIANT& value = Add(VT_ERROR);
        value.scode = DISP_E_PARAMNOTFOUND;
        return *this;
    }
    // The last argument becomes the target of a VT_BYREF of its own type, or
    // of a VT_BYREF|VT_VARIANT.
    Arguments& ByReference() { return Refer(false); }
    Arguments& VariantReference() { return Refer(true); }
    Arguments& NullReference(VARTYPE type) {
        VARIANT& value = Add(static_cast<VARTYPE>(VT_BYREF | type));
        // Carries the type of a reference but points nowhere, which Invoke must notice before it
        // reads through it.
        value.byref = nullptr;
        return *this;
    }

    std::vector<VARIANT> values;

private:
    VARIANT& Add(VARTYPE type) {
        // Growing the vector may move the values, so the reference returned here holds only until
        // the next Add. The builder methods finish with it before they return.
        VARIANT& value = values.emplace_back();
        VariantInit(&value);
        value.vt = type;
        return value;
    }
    Arguments& Refer(bool whole) {
        VARIANT& value = values.back();
        // The value is copied bit by bit, and the original is then initialised again without being
        // cleared, so a text changes its owner instead of being freed. For Text("r") the target
        // keeps the BSTR and the value becomes VT_BYREF|VT_BSTR, pointing at the target's bstrVal.
        VARIANT& target = targets_.emplace_back(value);
        VariantInit(&value);
        value.vt = static_cast<VARTYPE>(VT_BYREF | (whole ? VARTYPE{VT_VARIANT} : target.vt));
        // Every member of the union starts at its beginning.
        value.byref = whole ? static_cast<void*>(&target) : static_cast<void*>(&target.lVal);
        return *this;
    }

    // A deque, because adding at its end leaves the elements where they are. In a vector, growth
    // would leave the pointers in values dangling.
    std::deque<VARIANT> targets_;
};

// Invokes the member with the arguments in declaration order; the last
// named.size() of them go as the named arguments (rgvarg holds them first,
// as OLE does).
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, const Arguments& arguments,
               std::vector<DISPID> named = {}, VARIANT* result = nullptr, EXCEPINFO* exception = nullptr,
               UINT* argError = nullptr) {
    // For Select the label lands in rgvarg[0], extend in rgvarg[1] and the row in rgvarg[2], which
    // is why the tests expect indexes that count from the last argument. These are shallow copies
    // that are never cleared, so the texts stay owned by arguments.
    std::vector<VARIANTARG> reversed(arguments.values.rbegin(), arguments.values.rend());
    DISPPARAMS params{reversed.data(), named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, argError);
}

// A property put as scripts send it: the value last, named DISPID_PROPERTYPUT.
HRESULT Put(IDispatch* object, DISPID id, const Arguments& arguments, UINT* argError = nullptr) {
    // Since the value is the last argument, the reversal brings it to rgvarg[0], where the single
    // named DISPID refers to it.
    return Invoke(object, id, DISPATCH_PROPERTYPUT, arguments, {DISPID_PROPERTYPUT}, nullptr, nullptr, argError);
}

// The fixture holds the object twice: tests call it through dispatch_, as a client would, and read
// what its methods recorded through object_.
class DispatchMembersTest : public testing::Test {
protected:
    void SetUp() override {
        object_ = ComObject<ZTestWnd>::Create();
        ASSERT_TRUE(object_);
        ASSERT_EQ(object_->QueryInterface(IID_IDispatch, dispatch_.PutVoid()), S_OK);
    }

    ZTestWnd& Object() const { return *object_.Get(); }
    IDispatch* Dispatch() const { return dispatch_.Get(); }

    ComPtr<ZTestWnd> object_;
    ComPtr<IDispatch> dispatch_;
};

// One call by DISPID and flags, with the answer it gets and the method it should reach.
struct KindCase {
    const char* label;
    DISPID id;
    WORD flags;
    UINT arguments;  // each a VT_I4 1
    std::vector<DISPID> named;
    HRESULT answer;
    const char* called;  // the method that ran, "" for none
};

// The test framework finds PrintTo by the type of its argument and then prints the label instead
// of the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class DispatchKindTest : public DispatchMembersTest, public testing::WithParamInterface<KindCase> {};

TEST_P(DispatchKindTest, FlagsFindTheMemberOfTheirKind) {
    const KindCase& c = GetParam();
    Arguments arguments;
    // The number 1 suits every member these cases reach: it is a valid index for Item and converts
    // to a boolean and to a text.
    for (UINT i = 0; i < c.arguments; ++i) arguments.Long(1);
    Variant result;
    EXPECT_EQ(Invoke(Dispatch(), c.id, c.flags, arguments, c.named, &result.value), c.answer);
    EXPECT_EQ(Object().lastCall, c.called);
}

// A script engine often cannot tell reading a property from calling a method without arguments, so
// it sends both flags and lets the object choose.
constexpr WORD kScriptGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// A put needs its value named DISPID_PROPERTYPUT and nothing else named. With one name but no
// argument, the answer is E_INVALIDARG, since there is no value for the name to refer to. Put by
// reference finds nothing when it is the only flag, but does no harm next to a plain put. Names
// outside a put are refused with DISP_E_NONAMEDARGS.
INSTANTIATE_TEST_SUITE_P(
    Members, DispatchKindTest,
    testing::Values(
        KindCase{"get", 3, DISPATCH_PROPERTYGET, 0, {}, S_OK, "get_Lock"},
        KindCase{"get as scripts call it", 3, kScriptGet, 0, {}, S_OK, "get_Lock"},
        KindCase{"property called as a method", 3, DISPATCH_METHOD, 0, {}, DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"put", 3, DISPATCH_PROPERTYPUT, 1, {DISPID_PROPERTYPUT}, S_OK, "put_Lock"},
        KindCase{"put or put by reference", 3, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, 1,
                 {DISPID_PROPERTYPUT}, S_OK, "put_Lock"},
        KindCase{"put by reference only", 3, DISPATCH_PROPERTYPUTREF, 1, {DISPID_PROPERTYPUT},
                 DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"put without the named value", 3, DISPATCH_PROPERTYPUT, 1, {}, DISP_E_PARAMNOTFOUND, ""},
        KindCase{"put with the value under another name", 3, DISPATCH_PROPERTYPUT, 1, {0}, DISP_E_PARAMNOTFOUND,
                 ""},
        KindCase{"put without a value", 3, DISPATCH_PROPERTYPUT, 0, {}, DISP_E_PARAMNOTFOUND, ""},
        KindCase{"put naming more values than it passes", 3, DISPATCH_PROPERTYPUT, 0, {DISPID_PROPERTYPUT},
                 E_INVALIDARG, ""},
        KindCase{"indexed put", 7, DISPATCH_PROPERTYPUT, 2, {DISPID_PROPERTYPUT}, S_OK, "put_Item"},
        KindCase{"indexed put with a second name", 7, DISPATCH_PROPERTYPUT, 2, {DISPID_PROPERTYPUT, 0},
                 DISP_E_NONAMEDARGS, ""},
        KindCase{"put of a read-only property", 8, DISPATCH_PROPERTYPUT, 1, {DISPID_PROPERTYPUT},
                 DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"get of a read-only property", 8, DISPATCH_PROPERTYGET, 0, {}, S_OK, "get_Count"},
        KindCase{"method", 4, DISPATCH_METHOD, 1, {}, S_OK, "KeepWorkspaceObject"},
        KindCase{"method as scripts call it", 4, kScriptGet, 1, {}, S_OK, "KeepWorkspaceObject"},
        KindCase{"method read as a property", 4, DISPATCH_PROPERTYGET, 1, {}, DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"method written as a property", 4, DISPATCH_PROPERTYPUT, 1, {DISPID_PROPERTYPUT},
                 DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"method with a named argument", 4, DISPATCH_METHOD, 1, {0}, DISP_E_NONAMEDARGS, ""},
        KindCase{"get with a named argument", 7, DISPATCH_PROPERTYGET, 1, {DISPID_PROPERTYPUT},
                 DISP_E_NONAMEDARGS, ""},
        KindCase{"unknown DISPID", 99, kScriptGet, 0, {}, DISP_E_MEMBERNOTFOUND, ""},
        KindCase{"no flags", 3, 0, 0, {}, DISP_E_MEMBERNOTFOUND, ""}));

struct PropertyCase {
    const char* label;
    DISPID id;
    // A plain function pointer, which is enough because the lambdas in the table capture nothing.
    void (*value)(Arguments& arguments);  // the put's arguments
    VARTYPE type;                         // of the get's result
    LONG number;                          // a VT_I4 or VT_BOOL result
    const char* text;                     // a VT_BSTR result
};

void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.label; }

class DispatchPropertyTest : public DispatchMembersTest, public testing::WithParamInterface<PropertyCase> {};

TEST_P(DispatchPropertyTest, GetAnswersWhatPutWrote) {
    const PropertyCase& c = GetParam();
    Arguments put;
    c.value(put);
    ASSERT_EQ(Put(Dispatch(), c.id, put), S_OK);

    // The get's arguments are the put's without its value.
    Arguments get;
    // Two put arguments mean an index and a value, so the get needs the same index; one means a
    // value alone, and the get takes none. The index is copied unconverted, so an index of 0.5 is
    // coerced again on the way back and must reach the same item.
    if (put.values.size() == 2) get.Copy(put.values.front());
    Variant result;
    ASSERT_EQ(Invoke(Dispatch(), c.id, kScriptGet, get, {}, &result.value), S_OK);
    // The type must be right before the union is read, so a mismatch ends the test here.
    ASSERT_EQ(result.value.vt, c.type);
    switch (c.type) {
        case VT_BOOL: EXPECT_EQ(result.value.boolVal, c.number); break;
        case VT_I4: EXPECT_EQ(result.value.lVal, c.number); break;
        case VT_BSTR: EXPECT_EQ(Utf8FromBstr(result.value.bstrVal), c.text); break;
        // Makes a new case with another result type fail instead of passing without a check.
        default: ADD_FAILURE() << "no check for the type";
    }
}

// Anything but zero reads back as VARIANT_TRUE, which is -1: writing the long 2 does not give 2,
// and 0.25 is not first rounded to 0. Reals round to the nearest even number at a half, so mode
// 1.5 becomes 2 and index 0.5 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Values, DispatchPropertyTest,
    testing::Values(
        PropertyCase{"boolean", 3, [](Arguments& a) { a.Boolean(VARIANT_TRUE); }, VT_BOOL, VARIANT_TRUE, nullptr},
        PropertyCase{"boolean from True", 3, [](Arguments& a) { a.Text("True"); }, VT_BOOL, VARIANT_TRUE, nullptr},
        PropertyCase{"boolean from false", 3, [](Arguments& a) { a.Text("false"); }, VT_BOOL, VARIANT_FALSE,
                     nullptr},
        PropertyCase{"boolean from -1", 3, [](Arguments& a) { a.Text("-1"); }, VT_BOOL, VARIANT_TRUE, nullptr},
        PropertyCase{"boolean from a long", 3, [](Arguments& a) { a.Long(2); }, VT_BOOL, VARIANT_TRUE, nullptr},
        PropertyCase{"boolean from a real", 3, [](Arguments& a) { a.Real(0.25); }, VT_BOOL, VARIANT_TRUE, nullptr},
        PropertyCase{"enumeration", 6, [](Arguments& a) { a.Long(2); }, VT_I4, 2, nullptr},
        PropertyCase{"enumeration from a text", 6, [](Arguments& a) { a.Text("1"); }, VT_I4, 1, nullptr},
        PropertyCase{"enumeration from a real", 6, [](Arguments& a) { a.Real(1.5); }, VT_I4, 2, nullptr},
        PropertyCase{"indexed text", 7, [](Arguments& a) { a.Long(1).Text("engine"); }, VT_BSTR, 0, "engine"},
        PropertyCase{"indexed text from a long", 7, [](Arguments& a) { a.Long(2).Long(-5); }, VT_BSTR, 0, "-5"},
        PropertyCase{"indexed text from a null text", 7, [](Arguments& a) { a.Long(0).NullText(); }, VT_BSTR, 0,
                     ""},
        PropertyCase{"indexed text from a real index", 7, [](Arguments& a) { a.Real(0.5).Text("first"); },
                     VT_BSTR, 0, "first"}));

TEST_F(DispatchMembersTest, RetvalGoesToTheResultOrTheCallersReference) {
    Object().lock = VARIANT_TRUE;
    Arguments none;
    Variant result;
    ASSERT_EQ(Invoke(Dispatch(), 3, DISPATCH_PROPERTYGET, none, {}, &result.value), S_OK);
    EXPECT_EQ(result.value.vt, VT_BOOL);
    EXPECT_EQ(result.value.boolVal, VARIANT_TRUE);
    // With no place for the result the get still runs and succeeds, and its value is dropped.
    EXPECT_EQ(Invoke(Dispatch(), 3, DISPATCH_PROPERTYGET, none), S_OK);

    Arguments boolean;
    // A client may instead pass one argument more than the property takes, a reference to the
    // result's own type. Here a boolean that held false receives the true.
    boolean.Boolean(VARIANT_FALSE).ByReference();
    ASSERT_EQ(Invoke(Dispatch(), 3, DISPATCH_PROPERTYGET, boolean), S_OK);
    EXPECT_EQ(*boolean.values[0].pboolVal, VARIANT_TRUE);

    Arguments variant;
    // A VT_BYREF|VT_VARIANT takes a result of any type, so the old text gives way to a boolean and
    // the variant changes its type.
    variant.Text("old").VariantReference();
    ASSERT_EQ(Invoke(Dispatch(), 3, DISPATCH_PROPERTYGET, variant), S_OK);
    EXPECT_EQ(variant.values[0].pvarVal->vt, VT_BOOL);
    EXPECT_EQ(variant.values[0].pvarVal->boolVal, VARIANT_TRUE);

    Object().items[2] = "last";
    Arguments index;
    index.Long(2);
    Variant text;
    ASSERT_EQ(Invoke(Dispatch(), 7, kScriptGet, index, {}, &text.value), S_OK);
    ASSERT_EQ(text.value.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(text.value.bstrVal), "last");

    // A failing get writes nothing.
    Arguments outside;
    outside.Long(kItems);
    Variant nothing;
    EXPECT_EQ(Invoke(Dispatch(), 7, kScriptGet, outside, {}, &nothing.value), E_INVALIDARG);
    EXPECT_EQ(nothing.value.vt, VT_EMPTY);

    Arguments wrongPlace;
    // A reference to a long cannot take the boolean result, and no conversion is tried. The wrong
    // argument is the only one, so it has index 0.
    wrongPlace.Long(0).ByReference();
    UINT argError = 99;
    EXPECT_EQ(Invoke(Dispatch(), 3, DISPATCH_PROPERTYGET, wrongPlace, {}, nullptr, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
}

struct ArgumentCase {
    const char* label;
    void (*make)(Arguments& arguments);  // row, extend, label of Select
    HRESULT answer;
    // Counted from the last argument: 2 means the row, 1 extend and 0 the label.
    UINT argError;  // the index in rgvarg of a wrong argument
    LONG row;
    VARIANT_BOOL extend;
    const char* text;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.label; }

class DispatchArgumentTest : public DispatchMembersTest, public testing::WithParamInterface<ArgumentCase> {};

// No call in these tests has that many arguments, so finding the value again shows that Invoke did
// not write an index.
constexpr UINT kUntouched = 99;

TEST_P(DispatchArgumentTest, ArgumentsCoerceAsAutomationClientsExpect) {
    const ArgumentCase& c = GetParam();
    Arguments arguments;
    c.make(arguments);
    UINT argError = kUntouched;
    ASSERT_EQ(Invoke(Dispatch(), 5, DISPATCH_METHOD, arguments, {}, nullptr, nullptr, &argError), c.answer);
    EXPECT_EQ(argError, c.argError);
    if (FAILED(c.answer)) {
        // Arguments are converted before the method is called, so a single bad one must keep
        // Select from running at all. The return also keeps the null text of the failing cases out
        // of the comparison below.
        EXPECT_EQ(Object().lastCall, "");
        return;
    }
    EXPECT_EQ(Object().selectedRow, c.row);
    EXPECT_EQ(Object().selectedExtend, c.extend);
    EXPECT_EQ(Object().selectedLabel, c.text);
}

// Halves round to even, so 2.5 gives 2 and 3.5 gives 4. True becomes the long -1, and False
// becomes the text "0". The text 2147483648 is one past the largest LONG, hence an overflow and
// not a type mismatch. A wrong number of arguments blames no single one, so the index stays
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Coercions, DispatchArgumentTest,
    testing::Values(
        ArgumentCase{"own types", [](Arguments& a) { a.Long(3).Boolean(VARIANT_TRUE).Text("x"); }, S_OK, kUntouched,
                     3, VARIANT_TRUE, "x"},
        ArgumentCase{"a script's texts", [](Arguments& a) { a.Text("1").Text("-1").Text("a"); }, S_OK, kUntouched,
                     1, VARIANT_TRUE, "a"},
        ArgumentCase{"True and False", [](Arguments& a) { a.Text(" 12 ").Text("False").Text("True"); }, S_OK,
                     kUntouched, 12, VARIANT_FALSE, "True"},
        ArgumentCase{"reals", [](Arguments& a) { a.Real(2.5).Real(0.25).Real(1.5); }, S_OK, kUntouched, 2,
                     VARIANT_TRUE, "1.5"},
        ArgumentCase{"real rounding up to even", [](Arguments& a) { a.Real(3.5).Long(0).Long(7); }, S_OK,
                     kUntouched, 4, VARIANT_FALSE, "7"},
        ArgumentCase{"booleans for a long and a text",
                     [](Arguments& a) { a.Boolean(VARIANT_TRUE).Long(1).Boolean(VARIANT_FALSE); }, S_OK, kUntouched,
                     -1, VARIANT_TRUE, "0"},
        ArgumentCase{"references",
                     [](Arguments& a) {
                         // ByReference changes the argument added just before it, so here all
                         // three are passed by reference.
                         a.Long(4).ByReference().Boolean(VARIANT_TRUE).ByReference().Text("r").ByReference();
                     },
                     S_OK, kUntouched, 4, VARIANT_TRUE, "r"},
        ArgumentCase{"variant references",
                     [](Arguments& a) {
                         // The reference is followed first and the value found there is then
                         // converted: the text "7" becomes the row 7 and the real 9 the label "9".
                         a.Text("7").VariantReference().Long(0).VariantReference().Real(9).VariantReference();
                     },
                     S_OK, kUntouched, 7, VARIANT_FALSE, "9"},
        ArgumentCase{"empty values", [](Arguments& a) { a.Empty().Empty().NullText(); }, S_OK, kUntouched,
                     0, VARIANT_FALSE, ""},
        ArgumentCase{"a word for the long", [](Arguments& a) { a.Text("abc").Long(0).Text(""); },
                     DISP_E_TYPEMISMATCH, 2, 0, 0, nullptr},
        ArgumentCase{"a word for the boolean", [](Arguments& a) { a.Long(0).Text("Yes").Text(""); },
                     DISP_E_TYPEMISMATCH, 1, 0, 0, nullptr},
        ArgumentCase{"null for the text", [](Arguments& a) { a.Long(0).Long(0).Null(); }, DISP_E_TYPEMISMATCH, 0,
                     0, 0, nullptr},
        ArgumentCase{"a text past the long", [](Arguments& a) { a.Text("2147483648").Long(0).Text(""); },
                     DISP_E_OVERFLOW, 2, 0, 0, nullptr},
        ArgumentCase{"a real past the long", [](Arguments& a) { a.Real(1e10).Long(0).Text(""); }, DISP_E_OVERFLOW,
                     2, 0, 0, nullptr},
        ArgumentCase{"a null reference for the long", [](Arguments& a) { a.NullReference(VT_I4).Long(0).Text(""); },
                     DISP_E_TYPEMISMATCH, 2, 0, 0, nullptr},
        ArgumentCase{"a left-out boolean", [](Arguments& a) { a.Long(0).Missing().Text(""); },
                     DISP_E_PARAMNOTOPTIONAL, 1, 0, 0, nullptr},
        ArgumentCase{"a left-out text", [](Arguments& a) { a.Long(0).Long(0).Missing(); }, DISP_E_PARAMNOTOPTIONAL,
                     0, 0, 0, nullptr},
        ArgumentCase{"too few", [](Arguments& a) { a.Long(0).Long(0); }, DISP_E_BADPARAMCOUNT, kUntouched, 0, 0,
                     nullptr},
        ArgumentCase{"too many", [](Arguments& a) { a.Long(0).Long(0).Text("").Long(0); }, DISP_E_BADPARAMCOUNT,
                     kUntouched, 0, 0, nullptr}));

struct InPointerCase {
    const char* label;
    void (*make)(Arguments& arguments);
    HRESULT answer;
    const char* kept;
    bool callersPointer;  // the method saw the caller's BSTR* itself
};

void PrintTo(const InPointerCase& c, std::ostream* os) { *os << c.label; }

class DispatchInPointerTest : public DispatchMembersTest, public testing::WithParamInterface<InPointerCase> {};

TEST_P(DispatchInPointerTest, TextReachesTheMethodByPointer) {
    const InPointerCase& c = GetParam();
    Arguments arguments;
    c.make(arguments);
    UINT argError = kUntouched;
    ASSERT_EQ(Invoke(Dispatch(), 4, DISPATCH_METHOD, arguments, {}, nullptr, nullptr, &argError), c.answer);
    // A failure counts as a refused argument only if the method was not reached. The null
    // reference does reach it and fails there with E_POINTER, so that case goes on to the checks
    // below.
    if (FAILED(c.answer) && Object().lastCall.empty()) {
        EXPECT_EQ(argError, 0u);
        return;
    }
    EXPECT_EQ(Object().kept, c.kept);
    const VARIANT& argument = arguments.values[0];
    // Only a reference to a BSTR can be passed on as it is. The other forms give the method a
    // pointer to a text that is not the caller's VT_BYREF|VT_BSTR place. For the null reference
    // both pointers are null and so compare equal.
    const bool callersPointer = argument.vt == (VT_BYREF | VT_BSTR) && Object().keptPointer == argument.pbstrVal;
    EXPECT_EQ(callersPointer, c.callersPointer);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DispatchInPointerTest,
    testing::Values(
        InPointerCase{"text", [](Arguments& a) { a.Text("Engine"); }, S_OK, "Engine", false},
        InPointerCase{"reference to a text", [](Arguments& a) { a.Text("Engine").ByReference(); }, S_OK, "Engine",
                      true},
        InPointerCase{"variant reference to a text", [](Arguments& a) { a.Text("Engine").VariantReference(); },
                      S_OK, "Engine", false},
        InPointerCase{"long", [](Arguments& a) { a.Long(12); }, S_OK, "12", false},
        InPointerCase{"null text", [](Arguments& a) { a.NullText(); }, S_OK, "", false},
        InPointerCase{"null reference", [](Arguments& a) { a.NullReference(VT_BSTR); }, E_POINTER, "", true},
        InPointerCase{"left out", [](Arguments& a) { a.Missing(); }, DISP_E_PARAMNOTOPTIONAL, "", false},
        InPointerCase{"null", [](Arguments& a) { a.Null(); }, DISP_E_TYPEMISMATCH, "", false}));

struct ExceptionCase {
    const char* label;
    HRESULT failure;
    const char* description;  // "" for no error information
    bool staleError;          // an earlier call left error information on the thread
    bool withExcepInfo;
    HRESULT answer;
    bool filled;        // EXCEPINFO holds the error
    bool leftOnThread;  // the method's error information is still on the thread
};

void PrintTo(const ExceptionCase& c, std::ostream* os) { *os << c.label; }

class DispatchExceptionTest : public DispatchMembersTest, public testing::WithParamInterface<ExceptionCase> {
protected:
    // Error information belongs to the thread and not to the object, so what one case leaves would
    // be found by the next.
    void TearDown() override { SetErrorInfo(0, nullptr); }
};

// Stands for what an earlier, unrelated call left behind. Its description differs from those in
// the cases, so a mix-up would show.
void SetStaleError() {
    ComPtr<ICreateErrorInfo> creator;
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(CreateErrorInfo(creator.Put()), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(OLESTR("stale")));
    ASSERT_EQ(creator.As(IID_IErrorInfo, info), S_OK);
    SetErrorInfo(0, info.Get());
}

TEST_P(DispatchExceptionTest, ErrorInformationBecomesTheException) {
    const ExceptionCase& c = GetParam();
    if (c.staleError) SetStaleError();
    Arguments arguments;
    arguments.Long(c.failure).Text(c.description);
    // Zeroed, so that the checks for an unfilled structure can tell whether Invoke wrote to it.
    EXCEPINFO exception{};
    EXPECT_EQ(Invoke(Dispatch(), 9, DISPATCH_METHOD, arguments, {}, nullptr, c.withExcepInfo ? &exception : nullptr),
              c.answer);

    // Read before the other checks, because where the error ended up is half of the result: either
    // in the EXCEPINFO or on the thread, not in both.
    const test::ThreadError left = test::TakeThreadError();
    EXPECT_EQ(left.present, c.leftOnThread);
    if (c.leftOnThread) {
        EXPECT_EQ(left.description, c.description);
    }
    if (!c.filled) {
        EXPECT_EQ(exception.scode, S_OK);
        EXPECT_EQ(exception.bstrDescription, nullptr);
        EXPECT_EQ(exception.bstrSource, nullptr);
        return;
    }
    // An EXCEPINFO gives its error in either wCode or scode, so wCode must be 0 when scode is
    // filled. The scode keeps the method's own code, which the DISP_E_EXCEPTION answer no longer
    // shows.
    EXPECT_EQ(exception.wCode, 0);
    EXPECT_EQ(exception.scode, c.failure);
    EXPECT_EQ(Utf8FromBstr(exception.bstrSource), "Tessel.TestWnd");
    EXPECT_EQ(Utf8FromBstr(exception.bstrDescription), c.description);
    EXPECT_EQ(exception.pfnDeferredFillIn, nullptr);
    // The texts in a filled EXCEPINFO belong to the caller. Fail sets no help file, and
    // SysFreeString accepts a null.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

// The information moves into the EXCEPINFO only if the method failed, set some itself and the
// caller gave a place for it. Without a place, the method's code comes back unchanged and the
// information stays on the thread. S_FALSE is a success, so its note stays there too. The stale
// error is never reported as the method's own.
INSTANTIATE_TEST_SUITE_P(
    Failures, DispatchExceptionTest,
    testing::Values(
        ExceptionCase{"failure with information", E_FAIL, "Row 3 is locked", false, true, DISP_E_EXCEPTION, true,
                      false},
        ExceptionCase{"failure with information over a stale one", E_INVALIDARG, "No such object", true, true,
                      DISP_E_EXCEPTION, true, false},
        ExceptionCase{"failure with information, no place for it", E_FAIL, "Row 3 is locked", false, false, E_FAIL,
                      false, true},
        ExceptionCase{"failure without information", E_INVALIDARG, "", false, true, E_INVALIDARG, false, false},
        ExceptionCase{"failure without information after a stale one", E_INVALIDARG, "", true, true, E_INVALIDARG,
                      false, false},
        ExceptionCase{"success with information", S_FALSE, "only a note", false, true, S_FALSE, false, true}));

TEST_F(DispatchMembersTest, AWrongArgumentIsNoException) {
    SetStaleError();
    Arguments arguments;
    // The word stands where Fail expects a long. It is the first of two arguments, so its index in
    // rgvarg is 1.
    arguments.Text("abc").Text("x");
    EXCEPINFO exception{};
    UINT argError = kUntouched;
    EXPECT_EQ(Invoke(Dispatch(), 9, DISPATCH_METHOD, arguments, {}, nullptr, &exception, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 1u);
    EXPECT_EQ(exception.scode, S_OK);
    EXPECT_EQ(exception.bstrDescription, nullptr);
    // This test uses the plain fixture, which does not clear the thread's error when a test ends.
    SetErrorInfo(0, nullptr);
}

struct ThrowCase {
    const char* label;
    LONG kind;
    HRESULT answer;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.label; }

class DispatchThrowTest : public DispatchMembersTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(DispatchThrowTest, AnExceptionStopsAtInvoke) {
    Arguments arguments;
    // A converted text, which the unwinding must free.
    arguments.Long(5).Long(GetParam().kind);
    EXCEPINFO exception{};
    // A C++ exception must not cross a COM call, so Invoke answers with a code instead:
    // E_OUTOFMEMORY for std::bad_alloc and E_UNEXPECTED for another exception.
    EXPECT_EQ(Invoke(Dispatch(), 10, DISPATCH_METHOD, arguments, {}, nullptr, &exception), GetParam().answer);
    // Shows that the method ran and threw, so the answer does not come from a refused argument.
    EXPECT_EQ(Object().lastCall, "Throw");
    EXPECT_EQ(exception.scode, S_OK);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, DispatchThrowTest,
                         testing::Values(ThrowCase{"out of memory", 0, E_OUTOFMEMORY},
                                         ThrowCase{"other", 1, E_UNEXPECTED}));

struct NameCase {
    const OLECHAR* name;
    DISPID id;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "DISPID " << c.id; }

class DispatchNameTest : public DispatchMembersTest, public testing::WithParamInterface<NameCase> {};

TEST_P(DispatchNameTest, APropertyHasOneNameForBothHalves) {
    // GetIDsOfNames takes pointers to writable text, though the names here are constants; hence
    // the cast.
    LPOLESTR names[] = {const_cast<LPOLESTR>(GetParam().name)};
    DISPID id = 12345;
    EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, GetParam().id);
}

// Case does not matter, as scripts may spell a name as they like: Lock and lock both give 3. The
// property answers with the one DISPID its get and put share.
INSTANTIATE_TEST_SUITE_P(Names, DispatchNameTest,
                         testing::Values(NameCase{OLESTR("Lock"), 3}, NameCase{OLESTR("lock"), 3},
                                         NameCase{OLESTR("KEEPWORKSPACEOBJECT"), 4}, NameCase{OLESTR("mode"), 6},
                                         NameCase{OLESTR("Count"), 8}));

// Some type information to hand out: a real one on Windows; natively there is
// only its IUnknown part.
#ifdef _WIN32
ComPtr<ITypeInfo> SomeTypeInfo() {
    // Describes a single property get without parameters, with the DISPID 8 that Count has in the
    // table above.
    METHODDATA method{const_cast<LPOLESTR>(OLESTR("Count")), nullptr, 8, 7, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
                      VT_I4};
    INTERFACEDATA data{&method, 1};
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(CreateDispTypeInfo(&data, LOCALE_SYSTEM_DEFAULT, info.Put()), S_OK);
    return info;
}
#else
class ZTestTypeInfo : public ITypeInfo {
public:
    static std::span<const ComInterfaceEntry<ZTestTypeInfo>> Interfaces() {
        static const ComInterfaceEntry<ZTestTypeInfo> entries[] = {
            InterfaceEntry<ZTestTypeInfo, ITypeInfo>(IID_IUnknown),
        };
        return entries;
    }

protected:
    ZTestTypeInfo() = default;
    ~ZTestTypeInfo() = default;
};

ComPtr<ITypeInfo> SomeTypeInfo() {
    ComPtr<ZTestTypeInfo> info = ComObject<ZTestTypeInfo>::Create();
    // The reference moves from one pointer to the other without being counted again, so the object
    // starts with a single reference, held by the caller.
    return ComPtr<ITypeInfo>::Attach(info.Detach());
}
#endif

// The count left after a matched AddRef and Release, meant for comparing two readings.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

class DispatchTypeInfoTest : public DispatchMembersTest {
protected:
    // The global does not hold a reference, and the test's own pointer is gone by now, so it must
    // not be left for the next test to find.
    void TearDown() override { testTypeInfo = nullptr; }
};

TEST_F(DispatchTypeInfoTest, TheProvidersTypeInformationAtIndexZeroOnly) {
    const ComPtr<ITypeInfo> provided = SomeTypeInfo();
    ASSERT_TRUE(provided);
    testTypeInfo = provided.Get();

    UINT count = 7;
    EXPECT_EQ(Dispatch()->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // Read before the call, so that the difference afterwards is the reference GetTypeInfo added
    // for its caller.
    const ULONG before = References(provided.Get());
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()), S_OK);
    EXPECT_EQ(info.Get(), provided.Get());
    // A reference of the caller's own.
    EXPECT_EQ(References(provided.Get()), before + 1);
    info.Reset();
    EXPECT_EQ(References(provided.Get()), before);

    // Starts out non-null to show that the failing call clears it. The raw pointer holds no
    // reference, so overwriting it leaks nothing.
    ITypeInfo* other = provided.Get();
    EXPECT_EQ(Dispatch()->GetTypeInfo(1, LOCALE_USER_DEFAULT, &other), DISP_E_BADINDEX);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr), E_POINTER);
    EXPECT_EQ(Dispatch()->GetTypeInfoCount(nullptr), E_POINTER);
}

TEST_F(DispatchTypeInfoTest, NoneWhileTheProviderHasNone) {
    UINT count = 7;
    EXPECT_EQ(Dispatch()->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // Any pointer that is not null will do here. It is never followed and only shows that the
    // failure writes null over it.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(Dispatch());
    EXPECT_EQ(Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), DISP_E_BADINDEX);
    EXPECT_EQ(info, nullptr);
}

}  // namespace
}  // namespace tessel
