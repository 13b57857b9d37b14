/*
 * Makes two system calls, the second even when the first fails, to keep the process's memory from
 * being dumped or read.
 */
#include "platform/ProcessGuard.h"

#include "platform/SystemLog.h"

#include <cerrno>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

bool makeProcessNonDumpable()
{
    bool done = true;
    // Soft and hard limit are both zero, so an unprivileged process cannot raise them again.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) {
        systemLog(QStringLiteral("Core dumps could not be turned off: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        done = false;
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        systemLog(QStringLiteral("The process could not be made non-dumpable: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        done = false;
    }
    return done;
}

} // namespace platform
