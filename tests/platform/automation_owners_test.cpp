// The owners of VARIANT, EXCEPINFO and task-allocator memory: each lets go
// of what it holds exactly once. Under the sanitizers a text or block one of
// them forgets shows as a leak.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/co_task_mem.h"
#include "platform/automation/excep_info.h"
#include "platform/automation/variant.h"

namespace tessel {
namespace {

// An object on the stack that only counts its references.
class CountedObject : public IDispatch {
public:
    // Hands back null along with the refusal, as COM asks of a failing QueryInterface, so a caller
    // that looks at the pointer finds no stray value to release.
    STDMETHODIMP QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Nothing is deleted at zero, because the object lives on a test's stack and its count is read
    // afterwards. One release too many wraps the unsigned count round to a huge value, so it fails
    // a check for 0 just as a missing release does.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // Starts at 0 and not at the usual 1: the test itself holds no reference, so the count is
    // exactly what the variants hold.
    ULONG references = 0;
};

// Takes a reference first because the adopting call takes one over without adding its own. The
// count goes from 0 to 1 and the returned variant owes the one Release.
UniqueVariant Holding(CountedObject& object) {
    object.AddRef();
    return VariantAdoptingDispatch(&object);
}

TEST(UniqueVariantTest, ReleasesTheReferenceItHoldsWhenItGoes) {
    CountedObject object;
    {
        const UniqueVariant value = Holding(object);
        EXPECT_EQ(value.Type(), VT_DISPATCH);
        EXPECT_EQ(object.references, 1u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(UniqueVariantTest, AMoveHandsOnTheOneReference) {
    // The objects are declared before the variants and so destroyed after them; the final releases
    // still find them alive.
    CountedObject first;
    CountedObject second;
    UniqueVariant moved = Holding(first);
    UniqueVariant target(std::move(moved));
    // Reading the moved-from variant is intended: were it still VT_DISPATCH, its destructor would
    // release the reference a second time.
    EXPECT_EQ(moved.Type(), VT_EMPTY);
    EXPECT_EQ(first.references, 1u);

    UniqueVariant other = Holding(second);
    // The target still holds the first object here. The assignment has to release that one (1 to
    // 0) and take over the second without counting it again (it stays at 1).
    target = std::move(other);
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 1u);
    EXPECT_EQ(target.Get().pdispVal, &second);
}

TEST(UniqueVariantTest, PutClearsWhatWasHeldAndHandsOutAnEmptyPlace) {
    CountedObject object;
    UniqueVariant value = Holding(object);
    VARIANT* place = value.Put();
    EXPECT_EQ(object.references, 0u);
    EXPECT_EQ(place->vt, VT_EMPTY);
    place->vt = VT_BSTR;
    // Written past the owner, as a called method fills an out parameter. The string belongs to the
    // variant from here on, so the test does not free it.
    place->bstrVal = SysAllocString(OLESTR("written"));
    EXPECT_EQ(Utf8FromBstr(value.Get().bstrVal), "written");
}

TEST(UniqueVariantTest, AttachAndReleaseMoveTheContentAndLeaveTheSourceEmpty) {
    CountedObject object;
    // The temporary variant dies at the end of this statement. The count of 1 below shows that
    // Release had emptied it first, leaving the reference to the plain VARIANT, which has no
    // destructor to clear it.
    VARIANT callers = Holding(object).Release();
    EXPECT_EQ(callers.vt, VT_DISPATCH);
    EXPECT_EQ(object.references, 1u);
    {
        // Takes its argument by reference and empties it. The caller's VARIANT therefore needs no
        // VariantClear, and the count drops to 0 just once, at the end of the block.
        const UniqueVariant adopted = UniqueVariant::Attach(callers);
        EXPECT_EQ(callers.vt, VT_EMPTY);
        EXPECT_EQ(object.references, 1u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(UniqueVariantTest, MadeValuesHoldTheirTypeAndContent) {
    EXPECT_EQ(VariantOfLong(-7).Type(), VT_I4);
    EXPECT_EQ(VariantOfLong(-7).Get().lVal, -7);
    EXPECT_EQ(VariantOfBool(VARIANT_TRUE).Type(), VT_BOOL);
    EXPECT_EQ(VariantOfBool(VARIANT_TRUE).Get().boolVal, VARIANT_TRUE);
    // The temporary Bstr is gone after this line, so the text read below must belong to the
    // variant.
    const UniqueVariant text = VariantOfBstr(Bstr("Zweig ü"));
    EXPECT_EQ(text.Type(), VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(text.Get().bstrVal), "Zweig ü");
}

TEST(ExcepInfoTest, PutFreesTheTextsOfTheLastCallAndHandsOutAnEmptyPlace) {
    ExcepInfo exception;
    EXCEPINFO* place = exception.Put();
    place->bstrSource = SysAllocString(OLESTR("Tessel.TesselWnd"));
    place->bstrDescription = SysAllocString(OLESTR("The file could not be read."));
    place->bstrHelpFile = SysAllocString(OLESTR("help"));
    place->scode = E_FAIL;
    EXPECT_EQ(Utf8FromBstr(exception.Get().bstrSource), "Tessel.TesselWnd");

    // The second call starts from a filled structure: three texts and E_FAIL. Pointers or a code
    // left over from it would pass for the next call's error.
    place = exception.Put();
    EXPECT_EQ(place->bstrSource, nullptr);
    EXPECT_EQ(place->bstrDescription, nullptr);
    EXPECT_EQ(place->bstrHelpFile, nullptr);
    EXPECT_EQ(place->scode, S_OK);
    place->bstrDescription = SysAllocString(OLESTR("freed when the owner goes"));
}

TEST(CoTaskMemPtrTest, PutFreesTheEarlierBlockAndHandsOutANullPlace) {
    CoTaskMemPtr<OLECHAR> text;
    EXPECT_FALSE(text);
    OLECHAR** place = text.Put();
    EXPECT_EQ(*place, nullptr);
    *place = static_cast<OLECHAR*>(CoTaskMemAlloc(4 * sizeof(OLECHAR)));
    // Four characters were allocated, room for the three letters of "abc" and the terminator
    // copied below.
    ASSERT_TRUE(text);
    std::memcpy(text.Get(), OLESTR("abc"), 4 * sizeof(OLECHAR));

    place = text.Put();
    EXPECT_EQ(*place, nullptr);
    *place = static_cast<OLECHAR*>(CoTaskMemAlloc(sizeof(OLECHAR)));

    CoTaskMemPtr<OLECHAR> moved(std::move(text));
    EXPECT_FALSE(text);
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace tessel
