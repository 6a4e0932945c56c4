// The identifiers of the module's classes and interfaces.
#pragma once

#include "platform/automation/com.h"

namespace tessel {

// Declares, without defining, the identifiers by which COM asks for the module's interfaces,
// creates its classes and finds its type library. A const at namespace scope is private to its
// source file unless declared extern first, so the defining source needs these declarations in
// view.
extern const IID IID_ITesselWnd;
extern const CLSID CLSID_TesselWnd;
extern const IID IID_ITesselWnd2;
extern const IID IID_ITesselWnd3;
extern const IID IID_ITesselWnd4;
extern const IID IID_ITesselWnd5;
extern const IID IID_ITesselWnd6;
extern const IID IID_ITesselWnd7;
extern const CLSID CLSID_TesselWnd2;
extern const CLSID CLSID_TesselWnd3;
extern const CLSID CLSID_TesselWnd4;
extern const CLSID CLSID_TesselWnd5;
extern const CLSID CLSID_TesselWnd6;
extern const CLSID CLSID_TesselWnd7;
extern const GUID LIBID_TesselLib;
extern const IID IID_INodeMergeResult;
extern const CLSID CLSID_NodeMergeResult;
extern const IID IID_ITesselWndEvents;
extern const IID DIID__ITesselWndEvents;
extern const IID IID_ITesselWndEvents2;
extern const IID DIID__ITesselWndEvents2;

}  // namespace tessel
