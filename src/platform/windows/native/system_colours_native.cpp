#include "platform/windows/system_colours.h"

namespace tessel {

// Wine 8's light theme, as a new prefix has it ("Hilight" is 48 150 250);
// Windows 10's own default highlight is RGB(0, 120, 215).
COLORREF SystemColour(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT: return RGB(48, 150, 250);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        default: return RGB(0, 0, 0);
    }
}

}  // namespace tessel
