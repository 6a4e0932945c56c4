#include "platform/system/shell_folders.h"

#include <shlobj.h>

#include "platform/system/text.h"

namespace tessel {

// The wide call, so that a folder name outside the ANSI code page arrives whole.
HRESULT CommonDocumentsFolder(std::string& path) {
    wchar_t folder[MAX_PATH] = {};
    const HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, folder);
    if (FAILED(hr)) return hr;
    path = Utf8FromUtf16(reinterpret_cast<const char16_t*>(folder));
    return S_OK;
}

}  // namespace tessel
