/*
 * Picks the documents folder from the environment. An empty variable counts as unset, and the
 * folder is not checked for existence.
 */
#include <cstdlib>

#include "platform/system/shell_folders.h"

namespace tessel {

HRESULT CommonDocumentsFolder(std::string& path) {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents != nullptr && *documents != '\0') {
        path = documents;
        return S_OK;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return E_FAIL;
    path = std::string(home) + "/Documents";
    return S_OK;
}

}  // namespace tessel
