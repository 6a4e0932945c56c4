/*
 * Answers the server's COM requests from one table that pairs each class identifier with its
 * registry routine and its instance creator. GetClassObject finds the row and caches the factory
 * it makes in the slot of the same index, while registration and removal run down the same rows.
 * One mutex guards the started flag and the factory slots, and class objects are to be had only
 * between Start and End.
 */
#include "module/tessel_module.h"

#include "com/com_object.h"
#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "module/class_registration.h"
#include "platform/system/thread_locale.h"
#include "platform/automation/type_library.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

HRESULT CreateTesselWnd(IUnknown* outer, REFIID iid, void** out) {
    return ComObject<ZTesselWnd>::CreateInstance(outer, iid, out);
}

HRESULT CreateNodeMergeResult(IUnknown* outer, REFIID iid, void** out) {
    return ComObject<ZNodeMergeResult>::CreateInstance(outer, iid, out, MergeResultTexts{});
}

}  // namespace

TesselModule& TesselModule::Instance() {
    static TesselModule module;
    return module;
}

const std::array<ClassEntry, TesselModule::kClassCount>& TesselModule::Classes() {
    // A row's position is also its index into factories_.
    static const std::array<ClassEntry, kClassCount> classes = {{
        {&CLSID_TesselWnd, &UpdateTesselWndRegistry, &CreateTesselWnd},
        {&CLSID_NodeMergeResult, &UpdateNodeMergeResultRegistry, &CreateNodeMergeResult},
    }};
    return classes;
}

void TesselModule::Start() {
    const std::lock_guard lock(mutex_);
    started_ = true;
}

void TesselModule::End() {
    // The factories move out under the lock but are released after it, when this array goes out of
    // scope. A Release that led back into the module would otherwise try to lock mutex_ a second
    // time.
    std::array<ComPtr<ClassFactory>, kClassCount> factories;
    {
        const std::lock_guard lock(mutex_);
        started_ = false;
        factories.swap(factories_);
    }
}

HRESULT TesselModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // A reference of its own keeps the factory alive for QueryInterface, which runs outside the
    // lock, even if End empties the slot meanwhile.
    ComPtr<ClassFactory> factory;
    {
        const std::lock_guard lock(mutex_);
        if (!started_) return E_UNEXPECTED;
        for (std::size_t index = 0; index < kClassCount; ++index) {
            const ClassEntry& entry = Classes()[index];
            if (entry.createInstance == nullptr || !IsEqualCLSID(clsid, *entry.clsid)) continue;
            if (!factories_[index]) {
                factories_[index] = ClassFactory::Create(entry.createInstance);
                if (!factories_[index]) return E_OUTOFMEMORY;
            }
            factory = factories_[index];
            break;
        }
    }
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    const HRESULT hr = factory->QueryInterface(iid, out);
    if (FAILED(hr)) return hr;
    // A success without a pointer becomes a failure, so a caller that sees success can use *out.
    return *out != nullptr ? hr : CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TesselModule::CanUnloadNow() const { return ModuleCanUnload() ? S_OK : S_FALSE; }

HRESULT TesselModule::RegisterServer() {
    // Lives to the end of the function, so it covers the type library as well as the scripts.
    const SystemDefaultLocaleScope locale;
    for (const ClassEntry& entry : Classes()) {
        if (const HRESULT hr = entry.updateRegistry(true); FAILED(hr)) return hr;
    }
    return RegisterModuleTypeLibrary();
}

HRESULT TesselModule::UnregisterServer() {
    const SystemDefaultLocaleScope locale;
    for (const ClassEntry& entry : Classes()) {
        if (const HRESULT hr = entry.updateRegistry(false); FAILED(hr)) return hr;
    }
    return UnregisterModuleTypeLibrary();
}

}  // namespace tessel
