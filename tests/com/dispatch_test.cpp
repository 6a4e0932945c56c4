// The table-driven IDispatch, through the merge-result objects: late-bound
// calls give the answers of the direct ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/guids.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/type_library.h"
#include "result/diff_result_item.h"
#include "tree/node_merge_result.h"
#include "support/variant.h"

namespace tessel {
namespace {

using test::Variant;

// VT_I2 values go in iVal and other types in lVal, so the union member matches the tag: Long(-1,
// VT_I2) stores a 16-bit -1. The result holds a plain number, so it needs no VariantClear.
VARIANT Long(LONG number, VARTYPE type = VT_I4) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    if (type == VT_I2) {
        value.iVal = static_cast<SHORT>(number);
    } else {
        value.lVal = number;
    }
    return value;
}

// The variant only borrows target, which must outlive the call it is passed to. VT_BYREF is
// combined with the type of the thing pointed at. A null target is allowed, and is how the tests
// pass a null out pointer.
VARIANT ByRef(VARTYPE type, void* target) {
    VARIANT value;
    VariantInit(&value);
    value.vt = static_cast<VARTYPE>(VT_BYREF | type);
    value.byref = target;
    return value;
}

// Invokes the member with the arguments in declaration order (the call
// reverses them, as OLE does); the caller owns the argument values.
HRESULT Call(IDispatch* object, DISPID id, std::vector<VARIANT> arguments, VARIANT* result,
             UINT* argError = nullptr, WORD flags = DISPATCH_METHOD) {
    // Invoke expects the last argument first, so {index, out} is sent as out in slot 0 and index
    // in slot 1. The argError values checked further down count in this reversed order. The copies
    // are shallow and are not cleared here.
    std::vector<VARIANTARG> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, argError);
}

// The id starts at 12345, so a lookup that fails without writing can be told from one that writes
// DISPID_UNKNOWN. The const_cast is there because GetIDsOfNames takes non-const strings.
DISPID IdOf(IDispatch* object, const OLECHAR* name, HRESULT* answer = nullptr) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (answer != nullptr) *answer = hr;
    return id;
}

// Brings a late-bound object back to INodeMergeResult, so that it can be compared by pointer with
// what a direct call gave. Null gives an empty pointer. The check is an EXPECT because ASSERT
// can't be used in a function that returns a value.
ComPtr<INodeMergeResult> AsMergeResult(IDispatch* object) {
    ComPtr<INodeMergeResult> result;
    if (object != nullptr) {
        EXPECT_EQ(object->QueryInterface(IID_INodeMergeResult, result.PutVoid()), S_OK);
    }
    return result;
}

// Gives each test a root item with two children, the merge results for all three, and the root's
// result seen both as INodeMergeResult and as IDispatch.
class DispatchTest : public testing::Test {
protected:
    void SetUp() override {
        root_.SetShortName("root");
        root_.SetTag("AR-PACKAGE");
        root_.SetXPath("/AUTOSAR/AR-PACKAGE");
        root_.SetTypeInfo("ARPackage");
        root_.SetParentInfo("AUTOSAR");
        for (const char* name : {"first", "second"}) {
            auto child = std::make_unique<DiffResultItem>();
            child->SetShortName(name);
            root_.AddChild(std::move(child));
        }
        // The merge results are created first for the root and then for the children.
        // MergeResultOf(root_) on the next lines depends on the first of these.
        ASSERT_NE(CreateMergeResult(root_), nullptr);
        for (const auto& child : root_.children()) ASSERT_NE(CreateMergeResult(*child), nullptr);
        MergeResultOf(root_)->SetState(MergeWorkspaceObjectImport);
        ASSERT_EQ(MergeResultOf(root_)->QueryInterface(IID_IDispatch, dispatch_.PutVoid()), S_OK);
    }

    // A borrowed pointer: callers must not release it or keep it beyond the fixture.
    INodeMergeResult* Direct() const { return MergeResultOf(root_); }
    IDispatch* Dispatch() const { return dispatch_.Get(); }

    // Declared before dispatch_, so it is destroyed after it: the dispatch reference is released
    // while the item tree still exists.
    DiffResultItem root_;
    ComPtr<IDispatch> dispatch_;
};

using TextMethod = HRESULT (STDMETHODCALLTYPE INodeMergeResult::*)(BSTR*);

struct TextMember {
    const OLECHAR* name;
    DISPID id;
    TextMethod direct;
};

// GoogleTest finds this by argument type and uses it to describe the parameter. Without it the
// struct would be printed as raw bytes.
void PrintTo(const TextMember& m, std::ostream* os) { *os << "DISPID " << m.id; }

class DispatchTextTest : public DispatchTest, public testing::WithParamInterface<TextMember> {};

// The same text is fetched through each place a result can go: the return value, a string by
// reference and a variant by reference. Each is compared with the direct call's.
TEST_P(DispatchTextTest, ByNameAndIdAsTheDirectCall) {
    const TextMember& member = GetParam();
    Bstr direct;
    ASSERT_EQ((Direct()->*member.direct)(direct.Put()), S_OK);

    HRESULT answer = E_FAIL;
    EXPECT_EQ(IdOf(Dispatch(), member.name, &answer), member.id);
    EXPECT_EQ(answer, S_OK);

    Variant retval;
    ASSERT_EQ(Call(Dispatch(), member.id, {}, &retval.value), S_OK);
    ASSERT_EQ(retval.value.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(retval.value.bstrVal), direct.Utf8());

    // A reference to a string that already holds one: it is replaced and freed.
    BSTR previous = SysAllocString(OLESTR("old"));
    // Stays VT_EMPTY, since the text goes to the explicit out argument and not to the return value
    // as well.
    Variant unused;
    ASSERT_EQ(Call(Dispatch(), member.id, {ByRef(VT_BSTR, &previous)}, &unused.value), S_OK);
    // Attach takes over the string the call stored, so it is freed at the end of the expression.
    EXPECT_EQ(Bstr::Attach(previous).Utf8(), direct.Utf8());
    EXPECT_EQ(unused.value.vt, VT_EMPTY);

    Variant inVariant;
    ASSERT_EQ(Call(Dispatch(), member.id, {ByRef(VT_VARIANT, &inVariant.value)}, nullptr), S_OK);
    ASSERT_EQ(inVariant.value.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(inVariant.value.bstrVal), direct.Utf8());
}

// For text members a null out pointer answers S_FALSE, unlike the object member in
// ParentAsTheDirectCall, where it answers E_POINTER.
TEST_P(DispatchTextTest, NullReferenceIsANullOutPointer) {
    EXPECT_EQ(Call(Dispatch(), GetParam().id, {ByRef(VT_BSTR, nullptr)}, nullptr), S_FALSE);
}

// The names are spelled in differing case on purpose: the lookup must ignore case and still give
// the id listed.
INSTANTIATE_TEST_SUITE_P(
    Members, DispatchTextTest,
    testing::Values(TextMember{OLESTR("GetObjectName"), 1, &INodeMergeResult::GetObjectName},
                    TextMember{OLESTR("getobjectpath"), 2, &INodeMergeResult::GetObjectPath},
                    TextMember{OLESTR("GETOBJECTTYPEINFO"), 6, &INodeMergeResult::GetObjectTypeInfo},
                    TextMember{OLESTR("getObjectType"), 7, &INodeMergeResult::GetObjectType},
                    TextMember{OLESTR("GetParentTypeINFO"), 9, &INodeMergeResult::GetParentTypeInfo}));

TEST_F(DispatchTest, NumbersAsTheDirectCalls) {
    MergeObjectState state = KeepWorkspaceObject;
    ASSERT_EQ(Direct()->GetObjectState(&state), S_OK);
    Variant retval;
    ASSERT_EQ(Call(Dispatch(), IdOf(Dispatch(), OLESTR("getobjectstate")), {}, &retval.value), S_OK);
    // The enumeration travels as a 32-bit integer, hence the cast in the comparison.
    ASSERT_EQ(retval.value.vt, VT_I4);
    EXPECT_EQ(retval.value.lVal, static_cast<LONG>(state));

    LONG direct = -1;
    ASSERT_EQ(Direct()->GetChildCount(&direct), S_OK);
    // No count can be -1, so a call that succeeds without writing would be noticed.
    LONG count = -1;
    ASSERT_EQ(Call(Dispatch(), IdOf(Dispatch(), OLESTR("GetChildCount")), {ByRef(VT_I4, &count)}, nullptr), S_OK);
    EXPECT_EQ(count, direct);
}

// One way of passing an index. When make returns a variant by reference it points into storage, so
// the caller must keep storage alive until the call is over.
struct IndexArgument {
    const char* label;
    VARIANT (*make)(LONG index, VARIANT& storage);
};

void PrintTo(const IndexArgument& a, std::ostream* os) { *os << a.label; }

class DispatchIndexTest : public DispatchTest, public testing::WithParamInterface<IndexArgument> {};

TEST_P(DispatchIndexTest, ChildrenAsTheDirectCall) {
    for (LONG index = 0; index < 2; ++index) {
        ComPtr<INodeMergeResult> direct;
        ASSERT_EQ(Direct()->GetObjectChildren(index, direct.Put()), S_OK);

        // Left unset because only the by-reference makers use it, and they fill it before pointing
        // at it.
        VARIANT storage;
        Variant retval;
        ASSERT_EQ(Call(Dispatch(), 4, {GetParam().make(index, storage)}, &retval.value), S_OK);
        ASSERT_EQ(retval.value.vt, VT_DISPATCH);
        EXPECT_EQ(AsMergeResult(retval.value.pdispVal).Get(), direct.Get());

        IDispatch* out = nullptr;
        ASSERT_EQ(Call(Dispatch(), 4, {GetParam().make(index, storage), ByRef(VT_DISPATCH, &out)}, nullptr), S_OK);
        // The call hands over a reference through out. Attach takes it without adding another, so
        // it is released once.
        ComPtr<IDispatch> owned = ComPtr<IDispatch>::Attach(out);
        EXPECT_EQ(AsMergeResult(owned.Get()).Get(), direct.Get());
    }
}

TEST_P(DispatchIndexTest, OutsideTheChildrenWritesNothing) {
    // The nearest indexes on either side of the valid 0 and 1. S_FALSE is a success code, so the
    // tests compare the exact value and also check that nothing was written.
    for (LONG index : {-1, 2}) {
        VARIANT storage;
        Variant retval;
        EXPECT_EQ(Call(Dispatch(), 4, {GetParam().make(index, storage)}, &retval.value), S_FALSE);
        EXPECT_EQ(retval.value.vt, VT_EMPTY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DispatchIndexTest,
    testing::Values(IndexArgument{"I4", [](LONG index, VARIANT&) { return Long(index); }},
                    IndexArgument{"I2", [](LONG index, VARIANT&) { return Long(index, VT_I2); }},
                    IndexArgument{"by reference",
                                  [](LONG index, VARIANT& storage) {
                                      storage = Long(index);
                                      return ByRef(VT_I4, &storage.lVal);
                                  }},
                    IndexArgument{"variant by reference", [](LONG index, VARIANT& storage) {
                                      // Two steps for the callee: follow the reference to the
                                      // inner variant, then widen its 16-bit number.
                                      storage = Long(index, VT_I2);
                                      return ByRef(VT_VARIANT, &storage);
                                  }}));

TEST_F(DispatchTest, ParentAsTheDirectCall) {
    // The root has no parent. That is still a successful answer of type VT_DISPATCH holding null,
    // not an empty variant.
    Variant none;
    ASSERT_EQ(Call(Dispatch(), 8, {}, &none.value), S_OK);
    ASSERT_EQ(none.value.vt, VT_DISPATCH);
    EXPECT_EQ(none.value.pdispVal, nullptr);

    ComPtr<INodeMergeResult> child;
    ASSERT_EQ(Direct()->GetObjectChildren(1, child.Put()), S_OK);
    Variant parent;
    ASSERT_EQ(Call(child.Get(), IdOf(child.Get(), OLESTR("GetParentMergeResult")), {}, &parent.value), S_OK);
    ASSERT_EQ(parent.value.vt, VT_DISPATCH);
    EXPECT_EQ(AsMergeResult(parent.value.pdispVal).Get(), Direct());

    EXPECT_EQ(Call(Dispatch(), 8, {ByRef(VT_DISPATCH, nullptr)}, nullptr), E_POINTER);
}

TEST_F(DispatchTest, ResultWithoutPlaceIsReleased) {
    // With a null result the child object has nowhere to go, so Invoke must drop its reference
    // itself. One left behind would make the count below 4 instead of 3.
    EXPECT_EQ(Call(Dispatch(), 4, {Long(0)}, nullptr), S_OK);
    EXPECT_EQ(Call(Dispatch(), 1, {}, nullptr), S_OK);
    ComPtr<INodeMergeResult> child;
    ASSERT_EQ(Direct()->GetObjectChildren(0, child.Put()), S_OK);
    // The item, the parent object and this test.
    child->AddRef();
    EXPECT_EQ(child->Release(), 3u);
}

TEST_F(DispatchTest, UnknownNames) {
    HRESULT answer = S_OK;
    // One letter short, one letter too many and an empty name: only a match of the whole name
    // counts.
    EXPECT_EQ(IdOf(Dispatch(), OLESTR("GetObjectNam"), &answer), DISPID_UNKNOWN);
    EXPECT_EQ(answer, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(IdOf(Dispatch(), OLESTR("GetObjectNameX"), &answer), DISPID_UNKNOWN);
    EXPECT_EQ(answer, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(IdOf(Dispatch(), OLESTR(""), &answer), DISPID_UNKNOWN);
    EXPECT_EQ(answer, DISP_E_UNKNOWNNAME);

    // A parameter name after the member's: the member is found, the name not.
    LPOLESTR names[] = {const_cast<LPOLESTR>(OLESTR("GetObjectChildren")), const_cast<LPOLESTR>(OLESTR("index"))};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_IDispatch, names, 1, LOCALE_USER_DEFAULT, ids),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, UnknownMembersAndWrongCalls) {
    // Ids 0 and 10 lie just outside the lowest and highest ids used in these tests, 1 and 9.
    // DISPID_UNKNOWN is what a failed lookup yields, so using it unchecked ends here too.
    for (DISPID id : {0, 10, -1, DISPID_UNKNOWN}) {
        Variant retval;
        EXPECT_EQ(Call(Dispatch(), id, {}, &retval.value), DISP_E_MEMBERNOTFOUND) << id;
    }
    Variant retval;
    EXPECT_EQ(Call(Dispatch(), 1, {}, &retval.value, nullptr, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
    // Automation clients that can't tell a method call from a property read send both flags, so
    // the combination has to work.
    EXPECT_EQ(Call(Dispatch(), 1, {}, &retval.value, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(Dispatch()->Invoke(1, IID_IDispatch, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr,
                                 nullptr),
              DISP_E_UNKNOWNINTERFACE);
    VARIANT argument = Long(0);
    DISPID named = 0;
    // One argument, marked as named. It is refused even though the same index is accepted by
    // position.
    DISPPARAMS withName{&argument, &named, 1, 1};
    EXPECT_EQ(Dispatch()->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &withName, nullptr, nullptr,
                                 nullptr),
              DISP_E_NONAMEDARGS);
}

TEST_F(DispatchTest, ArgumentCountsAndTypes) {
    Variant retval;
    BSTR text = nullptr;
    // Member 1 takes at most its out argument. Member 4 needs the index and may take an out
    // argument after it, so none and three are both wrong.
    EXPECT_EQ(Call(Dispatch(), 1, {ByRef(VT_BSTR, &text), Long(0)}, &retval.value), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(Dispatch(), 4, {}, &retval.value), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(Dispatch(), 4, {Long(0), Long(0), Long(0)}, &retval.value), DISP_E_BADPARAMCOUNT);

    UINT argError = 99;
    Bstr word("x");
    VARIANT notANumber;
    VariantInit(&notANumber);
    notANumber.vt = VT_BSTR;
    // Borrowed from word, which still owns and frees the string.
    notANumber.bstrVal = word.Get();
    EXPECT_EQ(Call(Dispatch(), 4, {notANumber}, &retval.value, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);

    argError = 99;
    VARIANT missing;
    VariantInit(&missing);
    // VT_ERROR with DISP_E_PARAMNOTFOUND is automation's way of marking an argument as left out.
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    IDispatch* out = nullptr;
    EXPECT_EQ(Call(Dispatch(), 4, {missing, ByRef(VT_DISPATCH, &out)}, nullptr, &argError), DISP_E_PARAMNOTOPTIONAL);
    // The omitted index is declared first but sent last, so it sits in slot 1, after out in slot
    // 0.
    EXPECT_EQ(argError, 1u);

    argError = 99;
    LONG wrong = 0;
    EXPECT_EQ(Call(Dispatch(), 1, {ByRef(VT_I4, &wrong)}, nullptr, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    argError = 99;
    // The second argument is the out place and must be a reference. A plain number there is the
    // mismatch, reported as slot 0 because it is sent first.
    EXPECT_EQ(Call(Dispatch(), 4, {Long(0), Long(0)}, nullptr, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    // None of the failed calls may have touched the return value or the out pointer.
    EXPECT_EQ(retval.value.vt, VT_EMPTY);
    EXPECT_EQ(out, nullptr);
}

// INodeMergeResult's from the module's type library; none natively, where
// there is no type library.
TEST_F(DispatchTest, TypeInformationIsTheModulesOwn) {
    ITypeInfo* expected = ModuleTypeInfo(IID_INodeMergeResult);
    UINT count = 7;
    EXPECT_EQ(Dispatch()->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, expected != nullptr ? 1u : 0u);
    // Starts as a non-null marker, so where there is no type library the test shows that the
    // failing call sets the pointer to null.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(Dispatch());
    EXPECT_EQ(Dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), expected != nullptr ? S_OK : DISP_E_BADINDEX);
    EXPECT_EQ(info, expected);
    // GetTypeInfo hands its caller a reference, which is given back here.
    if (info != nullptr) info->Release();
}

}  // namespace
}  // namespace tessel
