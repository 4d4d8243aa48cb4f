// How encryption and decryption both end: the source destroyed or kept, the free space wiped.
#pragma once

#include <functional>
#include <string>

#include "service/Progress.h"

namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// The result fields of that end, shared by EncryptResult and DecryptResult.
struct RunEnd {
    std::string finishTime;
    bool sourceDestroyed = false;   // all of the source is gone
    std::string sourceKeptBecause;  // why a requested destruction did not happen (in whole)
    bool freeSpaceWiped = false;
    std::string wipeError;  // why the free-space fill stopped early
};

struct RunEndSteps {
    bool deleteSource = false;
    // Why the source must stay though it was to go (the run did not end whole); empty: it goes.
    std::string keepSourceBecause;
    // Destroys the source, setting sourceDestroyed, or sourceKeptBecause for what stayed.
    std::function<void(RunEnd&)> destroySource;
    bool wipeFreeSpace = false;
    // Called as each of the two steps starts.
    std::function<void()> onDestroyingSource;
    std::function<void()> onWipingFreeSpace;
};

// The end step: the source destroyed as asked (or the reason it stays recorded), then the
// free space filled and wiped (DiskCleanSystem(50), progress in megabytes), then the finish
// time. Failures of either are recorded in `end`, never raised.
void EndRun(service::VornCryptoAPI& api, const service::Progress& progress,
            const RunEndSteps& steps, RunEnd& end);

}  // namespace vorn::operations
