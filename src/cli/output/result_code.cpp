/*
 * Formats an HRESULT's bits as unsigned hex, so that a negative E_FAIL gives 0x80004005.
 */
#include "cli/output/result_code.h"

#include <cstdio>

namespace tessel::cli {

std::string ResultCodeText(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace tessel::cli
