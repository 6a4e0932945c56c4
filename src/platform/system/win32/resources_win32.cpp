#include "platform/system/resources.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"

namespace tessel {
namespace {

std::atomic<bool> satellitesWanted{false};

// The satellite module, loaded as data only (its code never runs), or null.
// It stays loaded for the life of the process, as texts point into it.
HMODULE FindSatellite() {
    const std::wstring module = CodeModuleFileName();
    const std::size_t dot = module.find_last_of(L'.');
    const std::size_t slash = module.find_last_of(L"\\/");
    const std::wstring stem = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                  ? module.substr(0, dot)
                                  : module;
    if (stem.empty()) return nullptr;
    std::vector<std::wstring> languages;
    for (const LANGID language : {GetUserDefaultUILanguage(), GetSystemDefaultUILanguage()}) {
        wchar_t abbreviation[16] = {};
        if (GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, abbreviation, 16) > 0)
            languages.emplace_back(abbreviation);
    }
    languages.emplace_back(L"LOC");
    for (const std::wstring& language : languages) {
        const std::wstring name = stem + language + L".dll";
        if (HMODULE satellite = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
            return satellite;
    }
    return nullptr;
}

HMODULE Satellite() {
    if (!satellitesWanted.load()) return nullptr;
    static std::once_flag once;
    static HMODULE satellite = nullptr;
    std::call_once(once, [] { satellite = FindSatellite(); });
    return satellite;
}

// The entry of the module's string table, as UTF-8.
std::optional<std::string> LoadStringFrom(HMODULE module, UINT id) {
    // With a zero buffer size LoadStringW hands out a read-only pointer into
    // the resource itself and the length, so no text is ever cut short.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::nullopt;
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)));
}

}  // namespace

std::optional<std::string> LoadDataResource(const char* type, UINT id) {
    HMODULE module = CodeModule();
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
    if (HMODULE satellite = Satellite()) {
        if (std::optional<std::string> text = LoadStringFrom(satellite, id)) return text;
    }
    HMODULE module = CodeModule();
    if (module == nullptr) return std::nullopt;
    return LoadStringFrom(module, id);
}

std::optional<std::string> ModuleFileName() {
    const std::wstring path = CodeModuleFileName();
    if (path.empty()) return std::nullopt;
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

void UseSatelliteResources() { satellitesWanted = true; }

}  // namespace tessel
