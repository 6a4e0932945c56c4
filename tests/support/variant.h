// A VARIANT that clears itself, for the tests' calls through IDispatch.
#pragma once

#include "platform/automation/com.h"

namespace tessel::test {

struct Variant {
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT value;
};

}  // namespace tessel::test
