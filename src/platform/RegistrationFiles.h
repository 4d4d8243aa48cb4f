// The files the desktop registrations write: replaced atomically, left alone when unchanged.
#pragma once

#include <string>

namespace vorn::platform {

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The whole file into text (empty when there is none); false when a file is there but cannot
// be read, which is not the same as no file.
bool ReadFileIfPresent(const std::string& path, std::string& text);
// Makes path hold text (and be executable by its owner when asked), through a temporary file
// renamed into place; an unchanged file is not touched. True when it changed. Throws
// DesktopIntegrationError when it cannot be written.
bool ReplaceFileIfChanged(const std::string& path, const std::string& text,
                          bool executable = false);
// True when there was a file to remove.
bool RemoveFileIfPresent(const std::string& path);

}  // namespace vorn::platform
