// A program holding secrets turns core files off and makes itself non-dumpable, in a child so the
// test program keeps its own settings.
#include "platform/ProcessGuard.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessGuard, TheProcessBecomesNonDumpableWithoutCoreFiles)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
        const bool before = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
        const bool done = platform::makeProcessNonDumpable();
        rlimit after{};
        getrlimit(RLIMIT_CORE, &after);
        _exit(before && done && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && after.rlim_cur == 0 && after.rlim_max == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
