// Values fixed when the program is built: version, support address, update page, request tag.
#include "shell/BuildInfo.h"

#ifndef VORN_PROGRAM_VERSION
#error "VORN_PROGRAM_VERSION must be set by the build"
#endif

namespace vorn {
namespace shell {

QString ProgramVersion() {
    return QStringLiteral(VORN_PROGRAM_VERSION);
}
QString SupportAddress() {
    return QStringLiteral(VORN_SUPPORT_ADDRESS);
}
QString UpdatePage() {
    return QStringLiteral(VORN_UPDATE_PAGE);
}
QString RequestTag() {
    return QStringLiteral(VORN_REQUEST_TAG);
}

QString UpdateRequestMail(const QString& version) {
    return "mailto:" + SupportAddress() +
           "?subject=Update request&body=" + " VORN CURRENT VERSION IS: " + version +
           " GET UPDATE [" + RequestTag() + "]";
}

QString BugReportMail(const QString& version) {
    return "mailto:" + SupportAddress() +
           "?subject=Bug report&body=" + " VORN CURRENT VERSION IS: " + version;
}

}  // namespace shell
}  // namespace vorn
