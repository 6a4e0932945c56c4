/*
 * Implements the class factory: it counts references, ties them to the module's lock count, and
 * passes object creation to the creator function it was given.
 */
#include "com/class_factory.h"

#include <new>

#include "com/module_count.h"
#include "platform/automation/boundary.h"

namespace tessel {

ComPtr<ClassFactory> ClassFactory::Create(InstanceCreator creator) {
    // Attach takes over the count of 1 the object starts with, so no AddRef is needed.
    return ComPtr<ClassFactory>::Attach(new (std::nothrow) ClassFactory(creator));
}

STDMETHODIMP ClassFactory::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() {
    const ULONG now = ++references_;
    // Only the step from 1 to 2 locks, and Release undoes it on the step from 2 to 1, so three
    // host references hold one module lock.
    if (now == 2) ModuleLock();
    return now;
}

STDMETHODIMP_(ULONG) ClassFactory::Release() {
    const ULONG left = --references_;
    if (left == 1) ModuleUnlock();
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return GuardBoundary([&] { return creator_(outer, iid, out); });
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ModuleLock();
    } else {
        ModuleUnlock();
    }
    return S_OK;
}

}  // namespace tessel
