// The alarm: destroys the chosen folder and overwrites free space, without a question.
#pragma once

#include <filesystem>

#include "service/SecureDelete.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

struct AlarmResult {
    // Why the folder was left alone: None when it was destroyed (or none is set), Missing
    // when it is gone already, anything else when the stored name is not one the alarm may
    // destroy (checked again here: the stored value may be older than the rule).
    service::FolderRefusal folderRefusal = service::FolderRefusal::None;
    bool ok = false;  // every step that ran succeeded and the folder was not refused
};

// Removes alarmFolder (when one is set) with everything in it, then writes and removes the
// 100-megabyte fill in the scratch folder. A folder that is gone already is no failure; a
// folder the destroying rule refuses stays, and the fill still runs. What was removed
// before a failure stays removed.
AlarmResult RunAlarm(service::VornCryptoAPI& api, const std::filesystem::path& alarmFolder);

}  // namespace vorn::operations
