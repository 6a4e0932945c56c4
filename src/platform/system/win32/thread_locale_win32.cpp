#include "platform/system/thread_locale.h"

namespace tessel {

SystemDefaultLocaleScope::SystemDefaultLocaleScope() : previous_(GetThreadLocale()) {
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
}

SystemDefaultLocaleScope::~SystemDefaultLocaleScope() { SetThreadLocale(previous_); }

}  // namespace tessel
