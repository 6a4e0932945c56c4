// The module's count of live objects and of server locks, which decide
// whether the DLL may be unloaded. Objects live in one apartment, but
// DllCanUnloadNow may ask from any thread, so the counts are atomic.
#pragma once

#include "platform/automation/com.h"

namespace tessel {

// The objects of ours alive now, counted by ComObject.
LONG ModuleObjectCount();

// IClassFactory::LockServer(TRUE) and (FALSE).
void ModuleLock();
void ModuleUnlock();
LONG ModuleLockCount();

// DllCanUnloadNow: no object alive and no lock held.
bool ModuleCanUnload();

// Counts one object for as long as it exists. The object classes derive
// from it first, so that the count drops only after the whole object is
// destroyed.
class CountedInModule {
public:
    CountedInModule(const CountedInModule&) = delete;
    CountedInModule& operator=(const CountedInModule&) = delete;

protected:
    CountedInModule() noexcept;
    ~CountedInModule();
};

}  // namespace tessel
