// File names between the windows (QString) and the cores (std::filesystem::path), losslessly.
//
// A Linux file name is bytes. QFile::decodeName turns bytes that are not UTF-8 into U+FFFD,
// so a name copied from old Windows media (CP1251, CP866) could not be opened again from a
// list. Here a valid UTF-8 name reads as its text, exactly as decodeName reads it, and each
// byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte, which no
// decoded text can hold, so ToPath gives back the very bytes. Windows keep such a QString
// as the item's data and pass it on through ToPath, never through QFile or QDir.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

namespace vorn::platform {

QString FromPath(const std::filesystem::path& path);
std::filesystem::path ToPath(const QString& name);

// What a list or a message shows for the name (DisplayText.h): valid text as it is, the
// other bytes as "\xCF".
QString DisplayName(const std::filesystem::path& path);
// The same for text that may carry a name's bytes: an entry name, a core's error message.
QString DisplayString(std::string_view bytes);

}  // namespace vorn::platform
