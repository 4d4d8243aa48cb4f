// Values fixed when the program is built: version, support address, update page, request tag.
#pragma once

#include <QString>

namespace vorn {
namespace shell {

QString ProgramVersion();  // four numbers, e.g. "6.55.0.0"
QString SupportAddress();  // where update requests and bug reports go
QString UpdatePage();      // the web page that describes updates
QString RequestTag();      // GUID marking update requests

// The texts handed to the mail program; nothing is percent-encoded on purpose, the mail
// program receives exactly these characters.
QString UpdateRequestMail(const QString& version);
QString BugReportMail(const QString& version);

}  // namespace shell
}  // namespace vorn
