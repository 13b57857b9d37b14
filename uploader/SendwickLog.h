#pragma once
// The upload client's log lines (standard error, and Efilelog.txt when logging is on).
#include "platform/SystemLog.h"

#include <QString>

namespace sendwick {

inline void log(const QString& line) { platform::systemLog(line); }

// "<operation> started" now and "<operation> finished" when the scope ends.
class OperationLog {
public:
    explicit OperationLog(const char* name) : m_name(QString::fromLatin1(name)) { log(m_name + QStringLiteral(" started")); }
    ~OperationLog() { log(m_name + QStringLiteral(" finished")); }
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

} // namespace sendwick
