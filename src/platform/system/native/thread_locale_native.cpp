#include "platform/system/thread_locale.h"

namespace tessel {

// There is no thread locale natively.
SystemDefaultLocaleScope::SystemDefaultLocaleScope() = default;
SystemDefaultLocaleScope::~SystemDefaultLocaleScope() = default;

}  // namespace tessel
