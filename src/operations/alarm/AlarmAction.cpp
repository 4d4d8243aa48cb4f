// The alarm: destroys the chosen folder and overwrites free space.
#include "operations/alarm/AlarmAction.h"

#include <exception>

#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace {
constexpr int kAlarmFillMegabytes = 100;
}

bool RunAlarm(service::VornCryptoAPI& api, const std::filesystem::path& alarmFolder) {
    try {
        if (!alarmFolder.empty())
            api.DeleteDir(alarmFolder);
        api.DiskCleanSystem(kAlarmFillMegabytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vorn::operations
