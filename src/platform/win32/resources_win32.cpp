#include "platform/resources.h"

#include <string_view>

#include "platform/text.h"

namespace tessel {
namespace {

// The module (DLL or executable) linked with this code, whose resources are
// the project's own whichever process loaded it.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ThisModule), &module)) {
        return nullptr;
    }
    return module;
}

}  // namespace

std::optional<std::string> LoadDataResource(const char* type, UINT id) {
    HMODULE module = ThisModule();
    if (module == nullptr) return std::nullopt;
    const std::u16string wideType = Utf16FromUtf8(type);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(wideType.c_str()));
    if (info == nullptr) return std::nullopt;
    // Resource memory belongs to the loaded module: nothing to free.
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr) return std::nullopt;
    const void* bytes = LockResource(handle);
    const DWORD size = SizeofResource(module, info);
    if (bytes == nullptr && size != 0) return std::nullopt;
    return std::string(static_cast<const char*>(bytes), size);
}

std::optional<std::string> LoadStringResource(UINT id) {
    HMODULE module = ThisModule();
    if (module == nullptr) return std::nullopt;
    // With a zero buffer size LoadStringW hands out a read-only pointer into
    // the resource itself and the length, so no text is ever cut short.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::nullopt;
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)));
}

}  // namespace tessel
