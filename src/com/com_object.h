// The reference counting and QueryInterface of our COM objects. A class
// implements its interfaces but not IUnknown, and lists the interfaces it
// answers; ComObject<Class> completes it, alone or as a part of an aggregate.
// Objects live in one apartment, so their reference counts are plain
// integers; the module's count of live objects is not (module_count.h).
#pragma once

#include <concepts>
#include <limits>
#include <new>
#include <span>
#include <utility>

#include "com/module_count.h"
#include "platform/automation/boundary.h"
#include "platform/automation/com.h"
#include "platform/automation/com_ptr.h"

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

// The interface of object for iid, or null. IID_IUnknown is answered with
// the first entry, so that the identity of the object never depends on the
// interface it was asked through. An object whose table is not all it
// answers (a part it holds that brings interfaces of its own, counted on
// the object) has `void* FindOtherInterface(REFIID)`, asked after the table.
template <typename Object>
void* FindInterface(Object& object, REFIID iid) {
    const std::span<const ComInterfaceEntry<Object>> entries = Object::Interfaces();
    for (const ComInterfaceEntry<Object>& entry : entries) {
        if (IsEqualIID(iid, *entry.iid)) return entry.cast(object);
    }
    if (IsEqualIID(iid, IID_IUnknown) && !entries.empty()) return entries.front().cast(object);
    if constexpr (requires { { object.FindOtherInterface(iid) } -> std::same_as<void*>; }) {
        return object.FindOtherInterface(iid);
    }
    return nullptr;
}

// The count of an object whose last reference went, while it lets go of what
// it holds: far from 0 either way, so that a reference taken and given back
// meanwhile (by a site it tells that it goes) cannot end it a second time.
inline constexpr ULONG kReleasingReferences = std::numeric_limits<ULONG>::max() / 2;

// Called once when the last reference goes, before the object is destroyed,
// for an Object that has `void FinalRelease()`: the object is still whole
// and may be called through its interfaces.
template <typename Object>
void FinalRelease(Object& object, ULONG& references) {
    if constexpr (requires { object.FinalRelease(); }) {
        references = kReleasingReferences;
        object.FinalRelease();
    }
}

template <typename Object>
class ComAggregatedObject;

// An Object that is a part of another object of ours, held by it and
// counted on it: every interface of the part answers QueryInterface, AddRef
// and Release through owner, the owner's controlling unknown, which must
// outlive the part. The owner answers the part's interfaces after its own
// (FindOtherInterface) with FindPartInterface.
template <typename Object>
class ComPart final : public Object {
public:
    template <typename... Args>
    explicit ComPart(IUnknown& owner, Args&&... args) : Object(std::forward<Args>(args)...), owner_(owner) {}
    ComPart(const ComPart&) = delete;
    ComPart& operator=(const ComPart&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return owner_.QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }

private:
    IUnknown& owner_;
};

// The interface of part for iid from Object's table, without a reference
// added; null for IID_IUnknown, which only the owner answers.
template <typename Object>
void* FindPartInterface(Object& part, REFIID iid) {
    if (IsEqualIID(iid, IID_IUnknown)) return nullptr;
    return FindInterface<Object>(part, iid);
}

// Object provides `static std::span<const ComInterfaceEntry<Object>> Interfaces()`.
// Its constructor must not hand itself out: the count of references (and the
// outer unknown of a part) is set only after it.
template <typename Object>
class ComObject final : private CountedInModule, public Object {
public:
    // A new object holding one reference, which the result owns; empty when
    // memory runs out.
    template <typename... Args>
    static ComPtr<Object> Create(Args&&... args) {
        // Memory may also run out in the constructor, for a part it makes.
        try {
            return ComPtr<Object>::Attach(new (std::nothrow) ComObject(std::forward<Args>(args)...));
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

    // A new object as a part of the aggregate of outer, which must not be
    // null: its interfaces answer QueryInterface, AddRef and Release through
    // outer, and the result is its inner unknown, the one reference outer
    // holds on it. Empty when memory runs out.
    template <typename... Args>
    static ComPtr<IUnknown> CreateAggregated(IUnknown* outer, Args&&... args) {
        return ComAggregatedObject<Object>::Create(outer, std::forward<Args>(args)...);
    }

    // IClassFactory::CreateInstance for the class: a new object, alone or as
    // a part of the aggregate of outer, asked for iid. A part is only ever
    // asked for its inner unknown; any other iid with an outer answers
    // CLASS_E_NOAGGREGATION, as ATL's factories do, and makes no object.
    template <typename... Args>
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out, Args&&... args) noexcept {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
        return GuardBoundary([&]() -> HRESULT {
            if (outer != nullptr) {
                *out = CreateAggregated(outer, std::forward<Args>(args)...).Detach();
                return *out != nullptr ? S_OK : E_OUTOFMEMORY;
            }
            const ComPtr<Object> object = Create(std::forward<Args>(args)...);
            if (!object) return E_OUTOFMEMORY;
            // Through the complete object: Object may have several IUnknown bases.
            return static_cast<ComObject&>(*object.Get()).QueryInterface(iid, out);
        });
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = FindInterface<Object>(*this, iid);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            FinalRelease<Object>(*this, references_);
            delete this;
        }
        return left;
    }

private:
    template <typename... Args>
    explicit ComObject(Args&&... args) : Object(std::forward<Args>(args)...) {}
    ~ComObject() = default;

    ULONG references_ = 1;
};

// An Object that is a part of an aggregate (ComObject<Object>::CreateAggregated).
template <typename Object>
class ComAggregatedObject final : private CountedInModule, public Object {
public:
    template <typename... Args>
    static ComPtr<IUnknown> Create(IUnknown* outer, Args&&... args) {
        try {
            auto* object = new (std::nothrow) ComAggregatedObject(outer, std::forward<Args>(args)...);
            return ComPtr<IUnknown>::Attach(object != nullptr ? &object->inner_ : nullptr);
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

private:
    // The unknown outer holds the part by: it alone counts the part's
    // references and answers IID_IUnknown with itself; the interfaces it
    // hands out count on outer, like every other interface of the aggregate.
    class Inner final : public IUnknown {
    public:
        explicit Inner(ComAggregatedObject& object) : object_(object) {}

        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            if (out == nullptr) return E_POINTER;
            if (IsEqualIID(iid, IID_IUnknown)) {
                *out = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            *out = FindInterface<Object>(object_, iid);
            if (*out == nullptr) return E_NOINTERFACE;
            object_.AddRef();
            return S_OK;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
        STDMETHODIMP_(ULONG) Release() override {
            const ULONG left = --references_;
            if (left == 0) {
                FinalRelease<Object>(object_, references_);
                delete &object_;
            }
            return left;
        }

    private:
        ComAggregatedObject& object_;
        ULONG references_ = 1;
    };

    template <typename... Args>
    explicit ComAggregatedObject(IUnknown* outer, Args&&... args)
        : Object(std::forward<Args>(args)...), outer_(outer), inner_(*this) {}
    ~ComAggregatedObject() = default;

    // Not counted: the outer owns the part, not the other way round.
    IUnknown* outer_;
    Inner inner_;
};

}  // namespace tessel
