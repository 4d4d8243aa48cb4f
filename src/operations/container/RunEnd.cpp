// The end step encryption and decryption share.
#include "operations/container/RunEnd.h"

#include <exception>

#include "operations/container/Container.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

// Each step is entered only when its flag is set; with both flags off, only the finish time is
// written.
void EndRun(service::VornCryptoAPI& api, const service::Progress& progress,
            const RunEndSteps& steps, RunEnd& end) {
    if (steps.deleteSource) {
        // A non-empty keep reason is copied into sourceKeptBecause instead of calling
        // destroySource, so sourceDestroyed stays false.
        if (steps.keepSourceBecause.empty()) {
            if (steps.onDestroyingSource)
                steps.onDestroyingSource();
            steps.destroySource(end);
        } else {
            end.sourceKeptBecause = steps.keepSourceBecause;
        }
    }
    if (steps.wipeFreeSpace) {
        if (steps.onWipingFreeSpace)
            steps.onWipingFreeSpace();
        // A failed fill is caught into wipeError and freeSpaceWiped stays false, so the finish
        // time below is still set.
        try {
            api.DiskCleanSystem(50, progress);
            end.freeSpaceWiped = true;
        } catch (const std::exception& e) {
            end.wipeError = e.what();
        }
    }
    end.finishTime = TimeText();
}

}  // namespace vorn::operations
