// The DLL's entry point and its four exports (named in CATessel.def).
#include "module/tessel_module.h"
#include "platform/system/resources.h"

using tessel::TesselModule;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(instance);
            tessel::UseSatelliteResources();
            TesselModule::Instance().Start();
            break;
        case DLL_PROCESS_DETACH:
            // At process exit other DLLs may be gone already: the factories
            // are let go only when the DLL is freed.
            if (reserved == nullptr) TesselModule::Instance().End();
            break;
        default:
            break;
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return TesselModule::Instance().CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return TesselModule::Instance().GetClassObject(clsid, iid, out);
}

STDAPI DllRegisterServer() { return TesselModule::Instance().RegisterServer(); }

STDAPI DllUnregisterServer() { return TesselModule::Instance().UnregisterServer(); }

}  // extern "C"
