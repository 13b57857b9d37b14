#pragma once
#include <QString>

namespace platform {

// One line to the system log: stderr and "<caches>/Tallisk.log".
void systemLog(const QString& line);
// printf-style helper for the log formats of the program ("DB Error 1: %s").
void systemLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString systemLogPath();

} // namespace platform
