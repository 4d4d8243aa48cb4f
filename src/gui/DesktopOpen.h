// Hands a file or a web or mail address to the desktop's own opener.
#pragma once

#include <QString>

namespace vorn::platform {

// Opens a local file with the application the desktop associates with its type.
bool OpenFileWithDesktop(const QString& path);
// Opens an http, https or mailto address; anything else is refused and returns false.
bool OpenAddressWithDesktop(const QString& address);

}  // namespace vorn::platform
