// The thread locale set to the system default for as long as the object
// lives, and the caller's restored on every way out: registration writes
// texts that must not depend on the user who runs it. Nothing natively.
#pragma once

#include "platform/automation/com.h"

namespace tessel {

class SystemDefaultLocaleScope {
public:
    SystemDefaultLocaleScope();
    ~SystemDefaultLocaleScope();
    SystemDefaultLocaleScope(const SystemDefaultLocaleScope&) = delete;
    SystemDefaultLocaleScope& operator=(const SystemDefaultLocaleScope&) = delete;

private:
    LCID previous_ = 0;
};

}  // namespace tessel
