// The alarm folder as the windows show it: why a folder is refused, and "~" as the user means it.
#pragma once

#include <QString>

#include "service/SecureDelete.h"

namespace vorn::shell {

// The destroying rule's reason in the program's language.
QString AlarmFolderRefusalText(service::FolderRefusal refusal);

// "~" and "~/x" typed for the user's home folder; any other text as it stands.
QString ExpandHomeFolder(const QString& typed);

}  // namespace vorn::shell
