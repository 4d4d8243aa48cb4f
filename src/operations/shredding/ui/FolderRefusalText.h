// Why the destroying rule refuses a folder, in the program's language: for destroying a folder
// and for the alarm folder of the settings.
#pragma once

#include <QString>

#include "service/SecureDelete.h"

namespace vorn::operations {

// (service::FolderRefusalText is the English one of the command line.)
QString FolderRefusalText(service::FolderRefusal refusal);

}  // namespace vorn::operations
