#include "platform/windows/system_colours.h"

namespace tessel {

COLORREF SystemColour(int index) { return GetSysColor(index); }

}  // namespace tessel
