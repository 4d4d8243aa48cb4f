// The alarm: destroys the chosen folder and overwrites free space.
#include "operations/alarm/AlarmAction.h"

#include <exception>

#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace {
constexpr int kAlarmFillMegabytes = 100;
}

AlarmResult RunAlarm(service::VornCryptoAPI& api, const std::filesystem::path& alarmFolder) {
    using service::FolderRefusal;
    AlarmResult result;
    bool ok = true;
    // An empty path means no alarm folder is set; the folder step is skipped and only the
    // free-space fill runs.
    if (!alarmFolder.empty()) {
        result.folderRefusal = service::CheckFolderToDestroy(alarmFolder);
        try {
            if (result.folderRefusal == FolderRefusal::None)
                api.DeleteDir(alarmFolder);
        } catch (const std::exception&) {
            ok = false;
        }
        // Missing counts as success because the folder is already gone; any other refusal makes
        // the result fail even though nothing was deleted.
        if (result.folderRefusal != FolderRefusal::None &&
            result.folderRefusal != FolderRefusal::Missing)
            ok = false;
    }
    try {
        // Runs whether the folder step succeeded, failed or was refused.
        api.DiskCleanSystem(kAlarmFillMegabytes);
    } catch (const std::exception&) {
        ok = false;
    }
    result.ok = ok;
    return result;
}

}  // namespace vorn::operations
