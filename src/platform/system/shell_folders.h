// Folders the platform names for documents.
#pragma once

#include <string>

#include "platform/automation/com.h"

namespace tessel {

// The folder for documents shared by all users, as UTF-8: on Windows the
// shell's common documents folder (CSIDL_COMMON_DOCUMENTS); natively
// $XDG_DOCUMENTS_DIR, else $HOME/Documents. A failure answers the shell's
// code (natively E_FAIL when neither variable is set) and leaves path as it was.
HRESULT CommonDocumentsFolder(std::string& path);

}  // namespace tessel
