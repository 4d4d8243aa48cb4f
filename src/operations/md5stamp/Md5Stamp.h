// The MD5 stamp: a file's md5sum record written beside it. No Qt here.
#pragma once

#include <filesystem>
#include <string>

#include "service/AtomicFile.h"

namespace vorn::operations {

// Where the stamp of file goes: the same name with ".md5" added.
std::filesystem::path Md5StampPath(const std::filesystem::path& file);

// Writes the stamp of file; an existing stamp is replaced only when `existing` says the user
// agreed. False (nothing written) when the file cannot be read or the stamp not written;
// `why` (when given) then says why in plain English.
bool WriteMd5Stamp(const std::filesystem::path& file, service::ExistingTarget existing,
                   std::string* why = nullptr);

}  // namespace vorn::operations
