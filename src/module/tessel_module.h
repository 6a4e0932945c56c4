// The module object of the in-process server: the table of the classes a
// client can create, in the order registration and the class-object lookup
// walk it, their class factories (made on first request and kept for the
// life of the module) and the module's answers behind the four exports.
#pragma once

#include <array>
#include <mutex>

#include "com/class_factory.h"
#include "platform/automation/com.h"
#include "platform/automation/com_ptr.h"

namespace tessel {

// One creatable class: its identifier, its registration routine (which runs
// the class's registry script, registering or removing) and its instances.
struct ClassEntry {
    const CLSID* clsid;
    HRESULT (*updateRegistry)(bool registering);
    InstanceCreator createInstance;
};

class TesselModule {
public:
    // The control ZTesselWnd, then the merge-result class ZNodeMergeResult.
    static constexpr std::size_t kClassCount = 2;

    // The one module object of the process.
    static TesselModule& Instance();

    // The DLL's start-up and end: before the one, and after the other, every
    // export answers E_UNEXPECTED where it needs the module. The end lets the
    // cached factories go.
    void Start();
    void End();

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
    // S_OK when no object of ours is alive and no lock is held, else S_FALSE.
    HRESULT CanUnloadNow() const;
    // Every class in table order, then the type library; the first failure
    // ends it and is the answer. Steps already done stay done.
    HRESULT RegisterServer();
    // The same in removal mode.
    HRESULT UnregisterServer();

    static const std::array<ClassEntry, kClassCount>& Classes();

private:
    TesselModule() = default;

    std::mutex mutex_;
    bool started_ = false;
    std::array<ComPtr<ClassFactory>, kClassCount> factories_;
};

}  // namespace tessel
