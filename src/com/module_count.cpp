/*
 * Keeps two atomic counters, one moved by the constructor and destructor of CountedInModule, one
 * by ModuleLock and ModuleUnlock, which must be paired; unloading needs both at zero.
 */
#include "com/module_count.h"

#include <atomic>

namespace tessel {

namespace {

std::atomic<LONG> liveObjects{0};
std::atomic<LONG> serverLocks{0};

}  // namespace

LONG ModuleObjectCount() { return liveObjects.load(); }

void ModuleLock() { ++serverLocks; }
void ModuleUnlock() { --serverLocks; }
LONG ModuleLockCount() { return serverLocks.load(); }

bool ModuleCanUnload() { return liveObjects.load() == 0 && serverLocks.load() == 0; }

CountedInModule::CountedInModule() noexcept { ++liveObjects; }
CountedInModule::~CountedInModule() { --liveObjects; }

}  // namespace tessel
