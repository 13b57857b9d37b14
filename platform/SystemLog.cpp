/*
 * Turns each message into one UTF-8 line with time, program name and process id, written to stderr
 * first and then, unless switched off, appended to the log file. systemLogF formats its arguments
 * and hands the text to systemLog, so both share one path.
 */
#include "platform/SystemLog.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {
std::mutex g_logMutex;
std::atomic<bool> g_writesFile{true};
} // namespace

void setSystemLogWritesFile(bool on) { g_writesFile = on; }

QString systemLogPath() { return cachesFolder() + "/Tallisk.log"; }

void systemLog(const QString& line)
{
    // Messages carry text from data; escaping line breaks keeps one message on one line, so a
    // message can never pass for another entry of the log.
    QString message = line;
    message.replace('\r', QLatin1String("\\r")).replace('\n', QLatin1String("\\n"));
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("Tallisk");
    const QByteArray entry = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + " " + program
                              + "[" + QString::number(getpid()) + "] " + message + "\n").toUtf8();

    // One lock over both outputs keeps their lines in the same order. It is not recursive, so
    // nothing below may call systemLog.
    std::lock_guard lock(g_logMutex);
    std::fwrite(entry.constData(), 1, size_t(entry.size()), stderr);
    std::fflush(stderr);
    if (!g_writesFile)
        return;
    QFile file(systemLogPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(entry);
}

void systemLogF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up the first argument list, so writing needs a copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // The length leaves out the closing zero; a negative one, from a failed format, gives an empty
    // message.
    std::vector<char> text(size_t(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    systemLog(QString::fromUtf8(text.data()));
}

} // namespace platform
