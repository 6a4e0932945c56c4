/*
 * Loads the type library embedded in the module once, on first use, and serves type information,
 * registration and unregistration from that one process-wide instance. The three free functions at
 * the end forward to it. If the load failed, its HRESULT is kept and returned by both registration
 * calls, while type lookups give null.
 */
#include "platform/automation/type_library.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/com_ptr.h"
#include "platform/windows/win32/handles_win32.h"

namespace tessel {
namespace {

// The library of the module and the type information handed out from it.
// Loaded with REGKIND_NONE: reading it never writes the registry; only
// registration does.
class ModuleTypeLibrary {
public:
    static ModuleTypeLibrary& Instance() {
        static ModuleTypeLibrary library;
        return library;
    }

    // Returns a borrowed pointer: the cache holds the reference, so a caller that keeps it must
    // AddRef. The lock covers both search and insertion.
    ITypeInfo* TypeInfo(REFGUID guid) {
        const std::lock_guard lock(mutex_);
        if (!library_) return nullptr;
        for (const auto& [known, info] : infos_) {
            if (IsEqualGUID(known, guid)) return info.Get();
        }
        ComPtr<ITypeInfo> info;
        if (FAILED(library_->GetTypeInfoOfGuid(guid, info.Put()))) return nullptr;
        // Growth of the vector moves the ComPtrs, not the objects, so pointers handed out earlier
        // stay valid.
        infos_.emplace_back(guid, std::move(info));
        return infos_.back().second.Get();
    }

    HRESULT Register() {
        if (!library_) return loaded_;
        return RegisterTypeLib(library_.Get(), path_.data(), nullptr);
    }

    HRESULT Unregister() {
        if (!library_) return loaded_;
        TLIBATTR* attributes = nullptr;
        HRESULT hr = library_->GetLibAttr(&attributes);
        if (FAILED(hr)) return hr;
        hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                               attributes->syskind);
        // Released only now, since the call above reads its arguments from this block.
        library_->ReleaseTLibAttr(attributes);
        return hr;
    }

private:
    ModuleTypeLibrary() : path_(CodeModuleFileName()) {
        loaded_ = path_.empty() ? E_UNEXPECTED : LoadTypeLibEx(path_.c_str(), REGKIND_NONE, library_.Put());
    }

    std::wstring path_;
    HRESULT loaded_ = E_UNEXPECTED;
    ComPtr<ITypeLib> library_;
    std::mutex mutex_;
    std::vector<std::pair<GUID, ComPtr<ITypeInfo>>> infos_;
};

}  // namespace

ITypeInfo* ModuleTypeInfo(REFGUID guid) { return ModuleTypeLibrary::Instance().TypeInfo(guid); }

HRESULT RegisterModuleTypeLibrary() { return ModuleTypeLibrary::Instance().Register(); }

HRESULT UnregisterModuleTypeLibrary() { return ModuleTypeLibrary::Instance().Unregister(); }

}  // namespace tessel
