// A personal key carried as text: its UU armour written beside it, and a key read back from
// one. Both are as private as the key itself (mode 0600). No Qt here.
#pragma once

#include <filesystem>

#include "service/AtomicFile.h"

namespace vorn::operations {

// Where the armour of key goes: the same name with ".asc".
std::filesystem::path KeyArmourPath(const std::filesystem::path& key);

// Writes the armour of key and returns its path; an existing armour is replaced only when
// `existing` says the user agreed. Failures are raised.
std::filesystem::path ExportKeyArmour(const std::filesystem::path& key,
                                      service::ExistingTarget existing);

// Decodes the key in armour into folder (never over a file there: a taken name gets a
// number) and returns the key's path. Failures are raised.
std::filesystem::path ImportKeyArmour(const std::filesystem::path& armour,
                                      const std::filesystem::path& folder);

}  // namespace vorn::operations
