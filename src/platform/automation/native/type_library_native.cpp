#include "platform/automation/type_library.h"

namespace tessel {

// Without a type library the dispatch layer answers from its member tables.
ITypeInfo* ModuleTypeInfo(REFGUID) { return nullptr; }

HRESULT RegisterModuleTypeLibrary() { return S_OK; }
HRESULT UnregisterModuleTypeLibrary() { return S_OK; }

}  // namespace tessel
