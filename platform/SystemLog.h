#pragma once
#include <QString>

namespace platform {

// One line to the system log: stderr and "<caches>/Tallisk.log".
void systemLog(const QString& line);
// Off: lines go to stderr only (a helper program that keeps a log of its own). On by default.
void setSystemLogWritesFile(bool on);
// printf-style helper for the log formats of the program ("DB Error 1: %s").
void systemLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString systemLogPath();

} // namespace platform
