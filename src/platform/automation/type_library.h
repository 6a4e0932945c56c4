// The type library embedded in the module (DLL or executable) that holds this
// code, as resource TYPELIB 1: the type information the objects hand out
// through IDispatch and IProvideClassInfo, and its registration. Natively
// there is no type library.
#pragma once

#include "platform/automation/com.h"

namespace tessel {

// The type information of an interface, dispinterface or coclass of the
// module's type library; null when there is none (always natively). The
// library is loaded once per process and kept, as is every type information
// asked for: the caller borrows the pointer and does not release it.
ITypeInfo* ModuleTypeInfo(REFGUID guid);

// Registers the module's type library for the module's file, as a COM
// server's registration does (with its dual interfaces); S_OK natively,
// where there is nothing to register.
HRESULT RegisterModuleTypeLibrary();
// Removes what RegisterModuleTypeLibrary wrote; S_OK natively.
HRESULT UnregisterModuleTypeLibrary();

}  // namespace tessel
