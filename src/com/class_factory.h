// The class factory a COM server hands out for one class. The server keeps
// one reference in its cache for as long as the module lives; that one does
// not hold the module, every further reference does, so a host that keeps a
// class object keeps the DLL loaded while the cache alone does not.
#pragma once

#include <atomic>

#include "platform/automation/com.h"
#include "platform/automation/com_ptr.h"

namespace tessel {

// IClassFactory::CreateInstance of one class: a new object, alone or as a
// part of the aggregate of outer, asked for iid; *out is null on failure.
using InstanceCreator = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

class ClassFactory final : public IClassFactory {
public:
    // The factory with the cache's reference; empty when memory runs out.
    static ComPtr<ClassFactory> Create(InstanceCreator creator);

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    // Holds the module while locked.
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    explicit ClassFactory(InstanceCreator creator) : creator_(creator) {}
    ~ClassFactory() = default;

    InstanceCreator creator_;
    // Hosts on several threads share the one cached factory.
    std::atomic<ULONG> references_{1};
};

}  // namespace tessel
