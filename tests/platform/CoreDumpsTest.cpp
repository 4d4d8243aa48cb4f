// Core dumps off: no core file and no dumpable process, for both programs.
#include "platform/CoreDumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::platform {
namespace {

TEST(CoreDumps, AreOffForTheProcessAndItsChildren) {
    // In a child, so the test program itself stays as it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DisableCoreDumps();
        rlimit limit{};
        ::getrlimit(RLIMIT_CORE, &limit);
        int failures = 0;
        failures |= limit.rlim_cur != 0 ? 1 : 0;
        failures |= limit.rlim_max != 0 ? 2 : 0;  // so no child can raise it again
        failures |= ::prctl(PR_GET_DUMPABLE) != 0 ? 4 : 0;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 soft limit, 2 hard limit, 4 still dumpable";
}

}  // namespace
}  // namespace vorn::platform
