// The reference counting and QueryInterface of our COM objects. A class
// implements its interfaces but not IUnknown, and lists the interfaces it
// answers; ComObject<Class> completes it. Objects live in one apartment, so
// the count is a plain integer.
#pragma once

#include <new>
#include <span>
#include <utility>

#include "platform/com.h"
#include "platform/com_ptr.h"

namespace tessel {

// One interface an object of Object answers for iid.
template <typename Object>
struct ComInterfaceEntry {
    const IID* iid;
    void* (*cast)(Object& object);
};

template <typename Object, typename Interface>
ComInterfaceEntry<Object> InterfaceEntry(const IID& iid) {
    return {&iid, [](Object& object) -> void* { return static_cast<Interface*>(&object); }};
}

// Object provides `static std::span<const ComInterfaceEntry<Object>> Interfaces()`;
// IID_IUnknown is answered with the first entry, so that the identity of the
// object never depends on the interface it was asked through.
template <typename Object>
class ComObject final : public Object {
public:
    // A new object holding one reference, which the result owns; empty when
    // memory runs out.
    template <typename... Args>
    static ComPtr<Object> Create(Args&&... args) {
        return ComPtr<Object>::Attach(new (std::nothrow) ComObject(std::forward<Args>(args)...));
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        const std::span<const ComInterfaceEntry<Object>> entries = Object::Interfaces();
        for (const ComInterfaceEntry<Object>& entry : entries) {
            if (IsEqualIID(iid, *entry.iid)) return Hand(entry, out);
        }
        if (IsEqualIID(iid, IID_IUnknown) && !entries.empty()) return Hand(entries.front(), out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    template <typename... Args>
    explicit ComObject(Args&&... args) : Object(std::forward<Args>(args)...) {}
    ~ComObject() = default;

    HRESULT Hand(const ComInterfaceEntry<Object>& entry, void** out) {
        *out = entry.cast(*this);
        AddRef();
        return S_OK;
    }

    ULONG references_ = 1;
};

}  // namespace tessel
