// The e-filer's fields, counts, block builder, file steps and names; the header and contents
// files themselves are EFilingHeader.cpp and EFilingContents.cpp.
#include "efile/ZPREFiling.h"
#include "efile/EFilingAlerts.h"

#include "base/DirectoryLocations.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifndef TALLISK_BUILD
// Stands in when the build defines no number, so the bundle version has a value until setVersions
// replaces it.
#define TALLISK_BUILD "1"
#endif

ZPREFiling::ZPREFiling()
    : m_bundleVersion(QStringLiteral(TALLISK_BUILD))
{
    // An empty application version leaves the field at its declared initial value.
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        m_shortVersion = version;
}

ZPREFiling::~ZPREFiling() = default;

void ZPREFiling::setVersions(const std::optional<QString>& shortVersion, const QString& bundleVersion)
{
    m_shortVersion = shortVersion;
    m_bundleVersion = bundleVersion;
}

void ZPREFiling::setWQDDates(qint64 year, qint64 quarter, qint64 month, qint64 period)
{
    m_year = year;
    m_quarter = quarter;
    m_month = month;
    m_period = period;
}

// The form set must be in place before this call, since the title comes from its first page; an
// empty set clears the title and keeps the counts as passed.
void ZPREFiling::setCounts(qint64 employeeCount, qint64 pageCount, qint64 statementCount)
{
    const ZPRForm* first = m_formSet.value(0);
    m_internalTitle = first ? first->internalTitle : QString();
    m_employeesCount = employeeCount;
    m_pagesCount = pageCount;
    m_statementsCount = statementCount;
    // A federal 94x return carries its employees as any other form does (its NumEmps); only a
    // payment coupon has none.
    if (first && first->formIsAPaymentCoupon())
        m_employeesCount = 0;
}

qint64 ZPREFiling::employeeTaxStateCount(const QString& state) const
{
    return m_wqdSupport ? m_wqdSupport->returnEmployeeTaxStateCount(state) : 0;
}

// The text gathers in memory until flushAndEmptyBlock writes it. An indent of 2 puts two tabs
// before the text, a negative one counts as 0, and each line ends in a carriage return.
void ZPREFiling::addToBlock(const QString& text)
{
    m_body += QString(std::max<qint64>(m_indent, 0), QLatin1Char('\t')) + text + QLatin1Char('\r');
}

// Leaves an empty file at the path. It has to come before the first flushAndEmptyBlock, which only
// appends and would otherwise add to the content of an earlier run.
bool ZPREFiling::createXMLFile(const QString& path)
{
    QString error;
    if (platform::writeFileAtomically(path, QByteArray(), &error))
        return true;
    EFilingAlerts::fileError(path, error, m_formWindow);
    return false;
}

bool ZPREFiling::flushAndEmptyBlock(const QString& path)
{
    QFile file(path);
    const QByteArray bytes = m_body.toUtf8();
    // Emptied whether or not the write succeeds, so a second call after a failure does not write
    // the block again.
    m_body.clear();
    // The flush brings out write errors that buffering would hold back until the file closes.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    EFilingAlerts::fileError(path, file.errorString(), m_formWindow);
    return false;
}

QString ZPREFiling::eFileDateAsString(const std::optional<QDateTime>& date, bool includeDashes)
{
    if (!date || !date->isValid())
        return QString();
    // The C locale keeps the digits plain whatever the user's region: 5 March 2024 gives
    // "2024-03-05" or "03/05/2024".
    return QLocale::c().toString(date->date(), includeDashes ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM/dd/yyyy"));
}

QString ZPREFiling::pathToASF() { return DirectoryLocations::applicationSupportDirectory().value_or(QString()); }

QString ZPREFiling::pathToTempDir() { return platform::cleanupAtStartupFolder(); }

QString ZPREFiling::formNameOfFile(const QString& fileName)
{
    QString name = QString(fileName).replace(QLatin1Char(' '), QLatin1Char('_'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Form 941.v2.plist" gives "Form_941.v2"; a name whose only dot comes first, such as
    // ".plist", stays whole.
    return dot > 0 ? name.left(dot) : name;
}

// Unlike formNameOfFile, this drops the inner dots too: "Form 941.v2.plist" gives "Form_941v2",
// and ".plist" gives an empty string.
QString ZPREFiling::formItemOfFile(const QString& fileName)
{
    QStringList parts = QString(fileName).replace(QLatin1Char(' '), QLatin1Char('_')).split(QLatin1Char('.'));
    if (parts.size() > 1)
        parts.removeLast();
    return parts.join(QString());
}
