#include "module/class_registration.h"

#include <cstdio>
#include <string>

#include "com/guids.h"
#include "com/messages.h"
#include "control/tessel_wnd.h"
#include "module/registrar.h"
#include "platform/system/resources.h"

namespace tessel {
namespace {

// "CLSID\{...}\InprocServer32" of the class.
std::string InprocServerKey(const CLSID& clsid) {
    char text[96];
    std::snprintf(text, sizeof text, "CLSID\\{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\\InprocServer32",
                  static_cast<unsigned long>(clsid.Data1), clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1],
                  clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return text;
}

HRESULT UpdateFromScript(UINT script, const CLSID& clsid, bool registering, std::span<const Replacement> extra,
                         const Registry& registry) {
    const std::optional<std::string> module = ModuleFileName();
    if (!module) return E_UNEXPECTED;
    ScriptRun run = registering ? ScriptRun::kRegister : ScriptRun::kRemove;
    // The build of the other bitness, registered in its own view, still uses
    // the keys both views share: its ProgIDs and AppID. Where the views are
    // one key (a user's classes under Wine), the other view names this file.
    if (!registering) {
        const std::optional<RegistryValue> other =
            registry.QueryValueInOtherView(RegistryRoot::ClassesRoot, InprocServerKey(clsid), "");
        if (other && *other != RegistryValue(*module)) run = ScriptRun::kRemoveOwnView;
    }
    return UpdateRegistryFromResource(script, run, extra, *module, registry);
}

}  // namespace

HRESULT UpdateTesselWndRegistry(bool registering, const Registry& registry) {
    char status[32];
    std::snprintf(status, sizeof status, "%lu", static_cast<unsigned long>(ZTesselWnd::kMiscStatus));
    const Replacement extra[] = {{"OLEMISC", status}};
    return UpdateFromScript(IDR_TESSELWND, CLSID_TesselWnd, registering, extra, registry);
}

HRESULT UpdateNodeMergeResultRegistry(bool registering, const Registry& registry) {
    return UpdateFromScript(IDR_NODEMERGERESULT, CLSID_NodeMergeResult, registering, {}, registry);
}

}  // namespace tessel
