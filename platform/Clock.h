#pragma once
// The program's one source of "now", so tests can fix the tax year and the quarter.
#include <QDate>
#include <QDateTime>
#include <optional>

namespace platform {

QDateTime now();   // local time
QDate today();
// Tests fix the clock; nothing restores the real clock.
void setNowForTests(std::optional<QDateTime> fixed);

} // namespace platform
