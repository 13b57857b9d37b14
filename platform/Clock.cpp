#include "platform/Clock.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_clockMutex;
std::optional<QDateTime> g_fixedNow;
} // namespace

QDateTime now()
{
    std::lock_guard lock(g_clockMutex);
    return g_fixedNow ? *g_fixedNow : QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

void setNowForTests(std::optional<QDateTime> fixed)
{
    std::lock_guard lock(g_clockMutex);
    g_fixedNow = std::move(fixed);
}

} // namespace platform
