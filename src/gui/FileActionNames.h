// The words a path action goes by outside the program: command-line options and the message
// a later start sends to the running copy.
#pragma once

#include <optional>
#include <string_view>

#include "gui/FileAction.h"

namespace vorn::platform {

// "encrypt", "decrypt", "sign", "verify", "key-info", "hash", "shred", "open-note",
// "uu-decode", "compress".
std::string_view FileActionName(FileAction action);
// The action of a name above; nullopt for any other text (case matters).
std::optional<FileAction> FileActionByName(std::string_view name);

}  // namespace vorn::platform
