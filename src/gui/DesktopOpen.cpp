// The desktop's "open" action through QDesktopServices.
#include "gui/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/DesktopIntegration.h"

namespace vorn::platform {

bool OpenFileWithDesktop(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool OpenAddressWithDesktop(const QString& address) {
    // A text from a file or a note could name a local program or a script URL; only the web
    // and mail are meant here.
    if (!IsOpenableAddress(address.toStdString()))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace vorn::platform
