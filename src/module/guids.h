// The identifiers of the module's classes and interfaces.
#pragma once

#include "platform/com.h"

namespace tessel {

extern const IID IID_ITesselWnd;
extern const CLSID CLSID_TesselWnd;
extern const IID IID_INodeMergeResult;
extern const CLSID CLSID_NodeMergeResult;

}  // namespace tessel
