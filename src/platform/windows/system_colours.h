// The colours of the system's colour scheme (GetSysColor), for code that
// paints as comctl32 does. Natively a fixed scheme: the one a fresh Wine 8
// prefix reports, so that both builds answer the same.
#pragma once

#include "platform/automation/com.h"

#ifndef _WIN32
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#endif

namespace tessel {

// A COLOR_* index's colour; black for an index the native scheme lacks.
COLORREF SystemColour(int index);

}  // namespace tessel
