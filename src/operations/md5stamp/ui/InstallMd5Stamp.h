// Binds the MD5 stamp to the main window.
#pragma once

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

// Binds Command::Md5Stamp with a path (the file list's "Подписать MD5") to the stamp of
// that file.
void InstallMd5Stamp(platform::DialogContext& context, platform::CommandHost& host);

}  // namespace vorn::operations
