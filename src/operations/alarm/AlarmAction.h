// The alarm: destroys the chosen folder and overwrites free space, without a question.
#pragma once

#include <filesystem>

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// Removes alarmFolder (when one is set) with everything in it, then writes and removes the
// 100-megabyte fill in the scratch folder. A folder that is gone already is no failure.
// False when a step failed; what was removed before stays removed.
bool RunAlarm(service::VornCryptoAPI& api, const std::filesystem::path& alarmFolder);

}  // namespace vorn::operations
