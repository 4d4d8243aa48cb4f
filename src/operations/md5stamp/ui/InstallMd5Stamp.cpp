// Binds the MD5 stamp to the main window.
#include "operations/md5stamp/ui/InstallMd5Stamp.h"

#include <QWidget>

#include "gui/CommandHost.h"
#include "operations/md5stamp/ui/Md5Stamper.h"

namespace vorn::operations {

void InstallMd5Stamp(platform::DialogContext& context, platform::CommandHost& host) {
    auto* stamper = new Md5Stamper(context, host, host.HostWindow());
    host.BindPathCommand(platform::Command::Md5Stamp,
                         [stamper](const QString& path) { stamper->StampFile(path); });
}

}  // namespace vorn::operations
