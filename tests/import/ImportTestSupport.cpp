/*
 * Sets up what the reader tests run against and collects what a read leaves behind. A test builds
 * a resource folder, makes it current, then passes shorthand text that is written to a temporary
 * file and read. Pages come from a host that owns them, and employee records land in a list made
 * by an installed factory. The resource folder, the factory, the list of made recorders and the
 * ESI answer are process-wide, so each must be put back after use.
 */
#include "tests/import/ImportTestSupport.h"

#include "company/ReferenceDataBuilder.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRTaxTableSupport.h"
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace import_test {

QByteArray shippedNameMatching()
{
    return platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/NameMatching.txt")).value_or(QByteArray());
}

QString makeResources(const QList<QByteArray>& extraScripts, const std::optional<QByteArray>& nameMatching)
{
    const QString sql = QStringLiteral(TALLISK_SOURCE_DIR "/resources/refdata");
    QList<QByteArray> scripts;
    // Name order keeps the script sequence independent of the file system; the extra scripts
    // follow the shipped ones.
    for (const QString& name : QDir(sql).entryList({"*.sql"}, QDir::Files, QDir::Name))
        scripts.append(platform::readWholeFile(sql + "/" + name).value_or(QByteArray()));
    scripts += extraScripts;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("resources"));
    QString error;
    EXPECT_TRUE(buildReferenceDatabase(folder + "/KestrinData.vqd", ZPRDBManager::databaseKey(), scripts, &error))
        << error.toStdString();
    // Empty bytes still write an empty file; only an empty optional leaves it out.
    if (nameMatching) {
        EXPECT_TRUE(platform::writeFileAtomically(folder + "/NameMatching.txt", *nameMatching));
    }
    return folder;
}

void useResources(const QString& folder)
{
    platform::setBundleResourcesForTests(folder);
    // Reset after the switch, so neither shared instance carries over data from the previous
    // folder.
    ZPRTaxTableSupport::resetSharedInstance();
    ZPRCompanyData::resetSharedInstance();
}

void restoreResources() { useResources(QString()); }

bool readText(ZPRWQDSupport& reader, const QString& lines, QString* ein)
{
    QString text = lines;
    // "EMP|Ana\n" becomes "EMP", TAB, "Ana", CR LF; the CR LF added on writing then makes a blank
    // last line.
    text.replace(QLatin1Char('|'), QLatin1Char('\t'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QString path = testing_support::makeTempFolder(QStringLiteral("wqd")) + "/data.wqd";
    EXPECT_TRUE(platform::writeFileAtomically(path, text.toUtf8() + "\r\n"));
    QString kept;
    QString& out = ein ? *ein : kept;
    ZPRFormArray* pages = reader.formSet();
    ZPRFormArray none;
    return reader.readWQD(path, pages ? *pages : none, nullptr, nullptr, out);
}

ZPRForm* PageHost::loadPage(const QString& path)
{
    const std::optional<QByteArray> text = platform::readWholeFile(path);
    if (!text)
        return nullptr;
    auto page = std::make_unique<ZPRForm>();
    page->setPathToForm(path);
    page->setFileName(QFileInfo(path).fileName());
    page->setIncludeInXMLHeader(true);   // as the window sets it for the first page of a read
    page->initFormVariables(nullptr);
    FormDefinitionText::read(*page, QString::fromUtf8(*text));
    page->setLoading(false);
    // The host keeps ownership, so the bare pointers in page lists stay valid only while it lives.
    m_owned.push_back(std::move(page));
    return m_owned.back().get();
}

ZPRForm* PageHost::insertFormFile(const QString& path, qint64 insertAfter)
{
    // Recorded before loading, so failed attempts show up too.
    inserted.append({path, insertAfter});
    ZPRForm* page = loadPage(path);
    if (!page || !m_pages)
        return nullptr;
    page->setAddedAfterTheFact(true);
    // With two pages, 0 inserts at index 1, while 5 is cut to index 2, the end.
    if (insertAfter >= 0)
        m_pages->insert(std::min<qsizetype>(insertAfter + 1, m_pages->size()), page);
    else
        m_pages->append(page);
    return page;
}

namespace {

QList<RecordingEmployees*>& madeLists()
{
    static QList<RecordingEmployees*> lists;
    return lists;
}

} // namespace

RecordingEmployees::Installation::Installation()
{
    ZPRWQDEmployeeList::setFactory([] {
        auto list = std::make_unique<RecordingEmployees>();
        // Handing over the unique_ptr leaves the object in place, so this non-owning pointer still
        // matches.
        madeLists().append(list.get());
        return list;
    });
}

RecordingEmployees::Installation::~Installation()
{
    ZPRWQDEmployeeList::setFactory({});
    madeLists().clear();
    esiAnswer = 0;
}

// A list is gone with its read; the newest one is the reader's own.
RecordingEmployees* RecordingEmployees::Installation::last() const
{
    return madeLists().isEmpty() ? nullptr : madeLists().last();
}

void RecordingEmployees::initWithLineParts(const QStringList& columns, bool, const QStringList*, ZPRWQDFormSetHost*)
{
    employees.append(columns);
}

QList<QStringList> RecordingEmployees::records(ZPRWQDTag tag, qsizetype employee) const
{
    if (tag == ZPRWQDTag::EMP)
        return employees;
    QList<QStringList> found;
    // -2 takes every record, -1 those before the first EMP, and 0 those of the first employee.
    for (const Record& record : items)
        if (record.tag == tag && (employee == -2 || record.employee == employee))
            found.append(record.columns);
    return found;
}

QStringList RecordingEmployees::employeeNames() const
{
    QStringList names;
    for (const QStringList& employee : employees)
        names.append(employee.value(1));
    return names;
}

LogWatch::LogWatch() : m_start(QFileInfo(platform::systemLogPath()).size()) {}

QString LogWatch::text() const
{
    // The start is a byte offset, so the cut comes before decoding.
    return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray()).mid(m_start));
}

} // namespace import_test
