#include "module/tessel_module.h"

#include <cctype>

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
    static const std::array<ClassEntry, kClassCount> classes = {{
        {&CLSID_TesselWnd, &UpdateTesselWndRegistry, &CreateTesselWnd},
        {&CLSID_NodeMergeResult, &UpdateNodeMergeResultRegistry, &CreateNodeMergeResult},
    }};
    return classes;
}

void TesselModule::Start() { started_ = true; }

void TesselModule::End() {
    started_ = false;
    for (std::atomic<ClassFactory*>& slot : factories_) {
        if (ClassFactory* factory = slot.exchange(nullptr)) factory->Release();
    }
}

HRESULT TesselModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!started_) return E_UNEXPECTED;
    for (std::size_t index = 0; index < kClassCount; ++index) {
        const ClassEntry& entry = Classes()[index];
        if (entry.createInstance == nullptr || !IsEqualCLSID(clsid, *entry.clsid)) continue;
        std::atomic<ClassFactory*>& slot = factories_[index];
        ClassFactory* factory = slot.load();
        if (factory == nullptr) {
            // Two first requests at once each make one; the one that comes
            // second lets its own go and takes the other.
            ComPtr<ClassFactory> made = ClassFactory::Create(entry.createInstance);
            if (!made) return E_OUTOFMEMORY;
            if (slot.compare_exchange_strong(factory, made.Get())) factory = made.Detach();
        }
        const HRESULT hr = factory->QueryInterface(iid, out);
        if (FAILED(hr)) return hr;
        return *out != nullptr ? hr : CLASS_E_CLASSNOTAVAILABLE;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TesselModule::CanUnloadNow() const { return ModuleCanUnload() ? S_OK : S_FALSE; }

HRESULT TesselModule::RegisterServer() { return UpdateServer(true, false); }

HRESULT TesselModule::UnregisterServer() { return UpdateServer(false, false); }

HRESULT TesselModule::Install(bool install, std::string_view commandLine) {
    if (commandLine.empty()) return UpdateServer(install, false);
    constexpr std::string_view kUser = "user";
    if (commandLine.size() != kUser.size()) return E_INVALIDARG;
    for (std::size_t i = 0; i < kUser.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(commandLine[i])) != kUser[i]) return E_INVALIDARG;
    }
    return UpdateServer(install, true);
}

HRESULT TesselModule::UpdateServer(bool registering, bool perUser) {
    const SystemDefaultLocaleScope locale;
    const Registry registry = perUser ? Registry::PerUser() : Registry::System();
    for (const ClassEntry& entry : Classes()) {
        if (const HRESULT hr = entry.updateRegistry(registering, registry); FAILED(hr)) return hr;
    }
    return registering ? RegisterModuleTypeLibrary(perUser) : UnregisterModuleTypeLibrary(perUser);
}

}  // namespace tessel
