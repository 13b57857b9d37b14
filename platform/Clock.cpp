#include "platform/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {
std::mutex g_clockMutex;
std::optional<QDateTime> g_fixedNow;
// Asked for once a page while a large set opens: the local date is worked out again only after a
// second, since each working-out reads the system's time zone afresh.
QDate g_today;
std::chrono::steady_clock::time_point g_todayAt;
} // namespace

QDateTime now()
{
    std::lock_guard lock(g_clockMutex);
    return g_fixedNow ? *g_fixedNow : QDateTime::currentDateTime();
}

QDate today()
{
    std::lock_guard lock(g_clockMutex);
    if (g_fixedNow)
        return g_fixedNow->date();
    const auto tick = std::chrono::steady_clock::now();
    if (!g_today.isValid() || tick - g_todayAt >= std::chrono::seconds(1)) {
        g_today = QDate::currentDate();
        g_todayAt = tick;
    }
    return g_today;
}

void setNowForTests(std::optional<QDateTime> fixed)
{
    std::lock_guard lock(g_clockMutex);
    g_fixedNow = std::move(fixed);
}

} // namespace platform
