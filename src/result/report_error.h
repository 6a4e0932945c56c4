#pragma once

#include "platform/com.h"

namespace tessel {

// Formats the string-table message messageId printf-style with the arguments
// (at most 4095 bytes of UTF-8), makes it the description of the calling
// thread's error information, with the IID of ITesselWnd and the control's
// ProgID as source, and returns code, or DISP_E_EXCEPTION when code is 0.
// Codes are passed to "%lX" as unsigned long, positions to "%ld" as long.
HRESULT ZReportError(UINT messageId, HRESULT code, ...);

// The code as the unsigned long that the messages' "%lX" expects.
inline unsigned long MessageCode(HRESULT code) { return static_cast<unsigned long>(static_cast<ULONG>(code)); }

}  // namespace tessel
