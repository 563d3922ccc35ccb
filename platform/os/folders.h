// The current user's folders.
#pragma once

#include <string>

#include "platform/os/platform_api.h"

// The user's documents folder: XDG_DOCUMENTS_DIR (environment, then ~/.config/user-dirs.dirs),
// else "$HOME/Documents". Empty when no home folder is known. Any thread.
BELMARIN_API std::string GetDocumentsFolder();
