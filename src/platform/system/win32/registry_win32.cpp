#include <string>
#include <vector>

#include "platform/system/registry_store.h"
#include "platform/system/text.h"
#include "platform/windows/win32/handles_win32.h"

namespace tessel::registry_store {
namespace {

HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    }
    return nullptr;
}

std::wstring Wide(std::string_view utf8) {
    const std::u16string utf16 = Utf16FromUtf8(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(const wchar_t* text, std::size_t length) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

HRESULT FromStatus(LSTATUS status) {
    if (status == ERROR_SUCCESS) return S_OK;
    if (status == ERROR_FILE_NOT_FOUND) return S_FALSE;
    return HRESULT_FROM_WIN32(status);
}

UniqueRegistryKey OpenKey(RegistryRoot root, std::string_view path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootKey(root), Wide(path).c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
    return UniqueRegistryKey(key);
}

// The key, created with any missing keys above it, or null with the status.
UniqueRegistryKey CreateOrOpen(RegistryRoot root, std::string_view path, REGSAM access, LSTATUS& status) {
    HKEY key = nullptr;
    status = RegCreateKeyExW(RootKey(root), Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                             &key, nullptr);
    return UniqueRegistryKey(status == ERROR_SUCCESS ? key : nullptr);
}

// Value names may reach 16383 characters, key names 255.
constexpr DWORD kLongestName = 16384;

}  // namespace

HRESULT CreateKey(RegistryRoot root, std::string_view path) {
    LSTATUS status = ERROR_SUCCESS;
    const UniqueRegistryKey key = CreateOrOpen(root, path, KEY_WRITE, status);
    return key ? S_OK : HRESULT_FROM_WIN32(status);
}

bool KeyExists(RegistryRoot root, std::string_view path) { return OpenKey(root, path, KEY_READ) != nullptr; }

HRESULT SetValue(RegistryRoot root, std::string_view path, std::string_view name, const RegistryValue& value) {
    LSTATUS status = ERROR_SUCCESS;
    const UniqueRegistryKey key = CreateOrOpen(root, path, KEY_SET_VALUE, status);
    if (!key) return HRESULT_FROM_WIN32(status);
    const std::wstring wideName = Wide(name);
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::wstring wideText = Wide(*text);
        status = RegSetValueExW(key.get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideText.c_str()),
                                static_cast<DWORD>((wideText.size() + 1) * sizeof(wchar_t)));
    } else {
        const DWORD number = std::get<DWORD>(value);
        status = RegSetValueExW(key.get(), wideName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                sizeof number);
    }
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

std::optional<RegistryValue> QueryValue(RegistryRoot root, std::string_view path, std::string_view name) {
    const std::wstring widePath = Wide(path);
    const std::wstring wideName = Wide(name);
    constexpr DWORD kTypes = RRF_RT_REG_SZ | RRF_RT_REG_DWORD;
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(RootKey(root), widePath.c_str(), wideName.c_str(), kTypes, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD) {
        DWORD number = 0;
        size = sizeof number;
        if (RegGetValueW(RootKey(root), widePath.c_str(), wideName.c_str(), kTypes, &type, &number, &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        return number;
    }
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(RootKey(root), widePath.c_str(), wideName.c_str(), kTypes, &type, text.data(), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // The size counts the terminator that RegGetValueW guarantees.
    const std::size_t length = size / sizeof(wchar_t);
    return Narrow(text.data(), length > 0 ? length - 1 : 0);
}

HRESULT DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) {
    return FromStatus(RegDeleteKeyValueW(RootKey(root), Wide(path).c_str(), Wide(name).c_str()));
}

HRESULT DeleteTree(RegistryRoot root, std::string_view path) {
    return FromStatus(RegDeleteTreeW(RootKey(root), Wide(path).c_str()));
}

namespace {

// The names RegEnumKeyExW or RegEnumValueW list for the key, in their order.
template <typename Enumerate>
std::optional<std::vector<std::string>> Names(RegistryRoot root, std::string_view path, REGSAM access,
                                              Enumerate enumerate) {
    const UniqueRegistryKey key = OpenKey(root, path, access);
    if (!key) return std::nullopt;
    std::vector<std::string> names;
    std::vector<wchar_t> name(kLongestName);
    for (DWORD index = 0;; ++index) {
        DWORD length = kLongestName;
        const LSTATUS status = enumerate(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return names;
        if (status != ERROR_SUCCESS) return std::nullopt;
        names.push_back(Narrow(name.data(), length));
    }
}

}  // namespace

std::optional<std::vector<std::string>> Subkeys(RegistryRoot root, std::string_view path) {
    return Names(root, path, KEY_ENUMERATE_SUB_KEYS, RegEnumKeyExW);
}

std::optional<std::vector<std::string>> ValueNames(RegistryRoot root, std::string_view path) {
    return Names(root, path, KEY_QUERY_VALUE, RegEnumValueW);
}

}  // namespace tessel::registry_store
