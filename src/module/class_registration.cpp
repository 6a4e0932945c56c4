/*
 * Runs the registry scripts of the module's two classes. Both routines go through
 * UpdateFromScript, which adds the module's file name to the class's own replacements; the same
 * call registers or removes, depending on the flag.
 */
#include "module/class_registration.h"

#include <cstdio>
#include <string>

#include "com/messages.h"
#include "control/tessel_wnd.h"
#include "module/registrar.h"
#include "platform/system/resources.h"

namespace tessel {
namespace {

HRESULT UpdateFromScript(UINT script, bool registering, std::span<const Replacement> extra) {
    const std::optional<std::string> module = ModuleFileName();
    // Without the file name the script is not run at all.
    if (!module) return E_UNEXPECTED;
    return UpdateRegistryFromResource(script, registering, extra, *module);
}

}  // namespace

HRESULT UpdateTesselWndRegistry(bool registering) {
    char status[32];
    std::snprintf(status, sizeof status, "%lu", static_cast<unsigned long>(ZTesselWnd::kMiscStatus));
    // Refers to the status buffer, so both must live until the call returns.
    const Replacement extra[] = {{"OLEMISC", status}};
    return UpdateFromScript(IDR_TESSELWND, registering, extra);
}

HRESULT UpdateNodeMergeResultRegistry(bool registering) { return UpdateFromScript(IDR_NODEMERGERESULT, registering, {}); }

}  // namespace tessel
