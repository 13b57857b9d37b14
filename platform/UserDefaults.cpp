#include "platform/UserDefaults.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QLocale>
#include <QSettings>
#include <QTemporaryFile>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// One QSettings object is shared by every thread, so every access to it goes through here.
std::recursive_mutex g_defaultsMutex;
std::unique_ptr<UserDefaults> g_standard;
std::atomic<quint64> g_changes{0};
// The failure of the last write, not told yet; and whether the user heard of the failures since
// the last write that succeeded (one alert for a full disk, not one per setting).
QString g_untoldFailure;
bool g_failureTold = false;
std::atomic<bool> g_failuresTold{true};

// Called with no lock held: the alert runs an event loop.
void tellFailedWrite()
{
    QString failure;
    {
        std::lock_guard lock(g_defaultsMutex);
        failure = std::exchange(g_untoldFailure, QString());
    }
    if (failure.isEmpty() || !g_failuresTold)
        return;
    const auto tell = [failure] {
        Presenter::shared().alert(QStringLiteral("Settings not saved!"),
                                  QStringLiteral("The program's settings could not be saved (%1). The settings saved "
                                                 "before are kept; a change made now is lost when the program ends. "
                                                 "Check that the disk has free space.").arg(failure),
                                  {QStringLiteral("OK")});
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        tell();
    else
        QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
}

// The reading of a stored text as a flag that the program's settings have always had:
// "Y"/"y"/"T"/"t" or a digit 1-9 after blanks, a sign and leading zeros.
bool textIsTrue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    const QChar c = text[i];
    return QStringLiteral("YyTt123456789").contains(c);
}

// Qt's settings take a file that has the size and the modification time (to the millisecond)
// they read it at as the file they read, and answer from what they read then. A new file of the
// same size written within the same millisecond as the one before would not be read at all: the
// values just written would read as the ones before, and the next write would carry those on.
// So a file written whole gets a modification time after the one it replaced.
void modifiedAfter(const QString& path, const std::optional<FileStamp>& before)
{
    constexpr qint64 kMillisecond = 1000000;
    const std::optional<FileStamp> after = fileStamp(path);
    if (!before || !after || after->modifiedNs / kMillisecond > before->modifiedNs / kMillisecond)
        return;
    const qint64 next = (before->modifiedNs / kMillisecond + 1) * kMillisecond;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(next / 1000000000), long(next % 1000000000)}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(configFolder() + "/defaults.ini", QSettings::IniFormat))
{
    // The next write keeps only what could be read; the damaged file is kept beside it first.
    if (m_settings->status() == QSettings::FormatError) {
        const QString copy = m_settings->fileName() + ".damaged";
        QFile::remove(copy);
        QFile::copy(m_settings->fileName(), copy);
        systemLog(QStringLiteral("The user defaults file %1 is damaged; it is kept as %2.")
                      .arg(m_settings->fileName(), copy));
    }
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(g_defaultsMutex);
    if (!g_standard) {
        g_standard.reset(new UserDefaults);
        ++g_changes;
    }
    return *g_standard;
}

void UserDefaults::resetStandard()
{
    std::lock_guard lock(g_defaultsMutex);
    g_standard.reset();
    ++g_changes;
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(g_defaultsMutex);
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(g_defaultsMutex);
    return m_settings->value(key);
}

// Qt's settings writer makes the file's text, but only of a scratch copy beside the file: it
// ignores a failing write and would put a cut file in place of the user's. The copy is checked
// whole before our own writer replaces the file with it; on a failure the file stays as it was.
void UserDefaults::write(const std::function<void(QSettings&)>& change)
{
    const QString path = m_settings->fileName();
    QString failure;
    QString scratch;
    {
        QTemporaryFile reserve(path + QStringLiteral(".writing-XXXXXX"));
        reserve.setAutoRemove(false);
        if (reserve.open())
            scratch = reserve.fileName();
        else
            failure = reserve.errorString();
    }
    if (!scratch.isEmpty()) {
        qsizetype keys = 0;
        {
            QSettings next(scratch, QSettings::IniFormat);
            // Read again, so that what another process wrote since is kept.
            const QSettings current(path, QSettings::IniFormat);
            for (const QString& key : current.allKeys())
                next.setValue(key, current.value(key));
            change(next);
            keys = next.allKeys().size();
            next.sync();
            if (next.status() != QSettings::NoError)
                failure = QStringLiteral("the settings could not be written");
        }
        // Every entry ends its line, so a cut copy ends inside a line or lacks whole entries.
        std::optional<QByteArray> text;
        if (failure.isEmpty())
            text = readWholeFile(scratch, &failure);
        if (text) {
            const bool whole = (text->isEmpty() || text->endsWith('\n'))
                && QSettings(scratch, QSettings::IniFormat).allKeys().size() == keys;
            if (!whole)
                failure = QStringLiteral("the write was cut short; the disk may be full");
            else if (const std::optional<FileStamp> before = fileStamp(path); writeFileAtomically(path, *text, &failure))
                modifiedAfter(path, before);
        }
        QFile::remove(scratch);
    }
    if (!failure.isEmpty()) {
        systemLog(QStringLiteral("The user defaults could not be written to %1 (%2); the file is kept as it was.")
                      .arg(path, failure));
        if (!std::exchange(g_failureTold, true))
            g_untoldFailure = failure;
    } else {
        g_failureTold = false;
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    ++g_changes;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(g_defaultsMutex);
        // Written at once, so a crash later loses no setting.
        write([&](QSettings& next) { next.setValue(key, value); });
    }
    tellFailedWrite();
}

void UserDefaults::remove(const QString& key)
{
    {
        std::lock_guard lock(g_defaultsMutex);
        write([&](QSettings& next) { next.remove(key); });
    }
    tellFailedWrite();
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString UserDefaults::stringOr(const QString& key, const QString& fallback) const
{
    return string(key).value_or(fallback);
}

void UserDefaults::setString(const QString& key, const QString& value) { setValue(key, value); }

bool UserDefaults::boolValue(const QString& key, bool fallback) const
{
    const std::optional<QString> text = string(key);
    return text ? textIsTrue(*text) : fallback;
}

void UserDefaults::setBoolValue(const QString& key, bool value)
{
    setString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<long long> UserDefaults::integer(const QString& key) const
{
    const std::optional<QString> text = string(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const long long whole = text->trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    // A number stored with a fraction reads as its whole part.
    const double number = text->trimmed().toDouble(&ok);
    if (ok && std::isfinite(number) && std::fabs(number) < 9.2e18)
        return static_cast<long long>(number);
    return std::nullopt;
}

void UserDefaults::setInteger(const QString& key, long long value) { setString(key, QString::number(value)); }

std::optional<double> UserDefaults::real(const QString& key) const
{
    const std::optional<QString> text = string(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

void UserDefaults::setReal(const QString& key, double value)
{
    setString(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QStringList UserDefaults::stringList(const QString& key) const
{
    // The settings file reads a one-element list back as a plain text.
    const QVariant v = value(key);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
        return v.toStringList();
    return {v.toString()};
}

void UserDefaults::setStringList(const QString& key, const QStringList& value) { setValue(key, value); }

void UserDefaults::sync()
{
    std::lock_guard lock(g_defaultsMutex);
    m_settings->sync();
    ++g_changes;
}

quint64 UserDefaults::changes() { return g_changes; }

void UserDefaults::setFailuresTold(bool told) { g_failuresTold = told; }

QString UserDefaults::filePath() const
{
    std::lock_guard lock(g_defaultsMutex);
    return m_settings->fileName();
}

} // namespace platform
