// What a class may add to the object base: interfaces found after its table
// (from a part it holds), and a last call when the final reference goes, in
// which it may still be called through its interfaces.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "com/com_object.h"
#include "platform/automation/com_ptr.h"

namespace tessel {
namespace {

// {6A1D0C31-2F4B-4C5E-8D7A-1B2C3D4E5F61}
const IID kIidMain = {0x6A1D0C31, 0x2F4B, 0x4C5E, {0x8D, 0x7A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61}};
// {6A1D0C32-2F4B-4C5E-8D7A-1B2C3D4E5F61}: answered by the held part.
const IID kIidHeld = {0x6A1D0C32, 0x2F4B, 0x4C5E, {0x8D, 0x7A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61}};
// {6A1D0C33-2F4B-4C5E-8D7A-1B2C3D4E5F61}: answered by nobody.
const IID kIidNobody = {0x6A1D0C33, 0x2F4B, 0x4C5E, {0x8D, 0x7A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x61}};

struct IMain : IUnknown {
protected:
    ~IMain() = default;
};

// An interface implemented by a part of the object that counts on it.
class HeldPart final : public IUnknown {
public:
    explicit HeldPart(IUnknown& owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return owner_.QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }

private:
    IUnknown& owner_;
};

// What happened to the objects, in order.
std::string journal;

class ZHooked : public IMain {
public:
    static std::span<const ComInterfaceEntry<ZHooked>> Interfaces() {
        static const ComInterfaceEntry<ZHooked> entries[] = {InterfaceEntry<ZHooked, IMain>(kIidMain)};
        return entries;
    }
    void* FindOtherInterface(REFIID iid) {
        return IsEqualIID(iid, kIidHeld) ? static_cast<IUnknown*>(&held_) : nullptr;
    }
    // As a site told that the control goes may do: it takes a reference to
    // the object and gives it back.
    void FinalRelease() {
        journal += "final;";
        ComPtr<IUnknown> held;
        if (SUCCEEDED(QueryInterface(kIidHeld, held.PutVoid()))) journal += "called back;";
    }

protected:
    ZHooked() : held_(*this) {}
    ~ZHooked() { journal += "destroyed;"; }

private:
    HeldPart held_;
};

// An outer object that aggregates the part and passes every interface on.
class Outer final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (!inner) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return inner->QueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    ULONG references = 1;
    ComPtr<IUnknown> inner;
};

TEST(ObjectHooksTest, InterfacesOfAHeldPartAnswerAfterTheTable) {
    const ComPtr<ZHooked> object = ComObject<ZHooked>::Create();
    ASSERT_TRUE(object);
    ComPtr<IUnknown> held;
    ASSERT_EQ(object->QueryInterface(kIidHeld, held.PutVoid()), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(held->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(object.Get()));
    ComPtr<IUnknown> nobody;
    EXPECT_EQ(object->QueryInterface(kIidNobody, nobody.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(nobody);
}

TEST(ObjectHooksTest, TheLastReleaseCallsFinalReleaseOnceBeforeTheObjectGoes) {
    journal.clear();
    ComPtr<ZHooked> object = ComObject<ZHooked>::Create();
    ASSERT_TRUE(object);
    ComPtr<IUnknown> held;
    ASSERT_EQ(object->QueryInterface(kIidHeld, held.PutVoid()), S_OK);
    object.Reset();
    EXPECT_EQ(journal, "");
    held.Reset();
    EXPECT_EQ(journal, "final;called back;destroyed;");
}

TEST(ObjectHooksTest, APartOfAnAggregateAnswersAndEndsTheSameWay) {
    journal.clear();
    Outer outer;
    outer.inner = ComObject<ZHooked>::CreateAggregated(&outer);
    ASSERT_TRUE(outer.inner);
    ComPtr<IUnknown> held;
    ASSERT_EQ(outer.QueryInterface(kIidHeld, held.PutVoid()), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(held->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer));
    identity.Reset();
    held.Reset();
    EXPECT_EQ(outer.references, 1u);
    outer.inner.Reset();
    // Called back, the part's interfaces answer through the outer, which
    // has already let go of it.
    EXPECT_EQ(journal, "final;destroyed;");
}

}  // namespace
}  // namespace tessel
