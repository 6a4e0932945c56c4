// An HRESULT as every output of the tool shows it.
#pragma once

#include <string>

#include "platform/automation/com.h"

namespace tessel::cli {

// "0xXXXXXXXX": eight upper-case hex digits.
std::string ResultCodeText(HRESULT code);

}  // namespace tessel::cli
