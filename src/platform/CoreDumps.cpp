// Core dumps off: the resource limit and the dumpable flag.
#include "platform/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace vorn::platform {

void DisableCoreDumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // The limit alone does not stop a core pipe handler (systemd-coredump) from collecting.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace vorn::platform
