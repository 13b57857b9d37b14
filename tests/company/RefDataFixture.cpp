/*
 * Builds encrypted reference databases in temporary folders and points the code under test at one
 * of them. A test makes or reuses a folder, hands it to useDatabaseFolder, and then runs its
 * statements. A LogWatch has to be created before the statements whose log lines are wanted.
 */
#include "tests/company/RefDataFixture.h"

#include "company/ReferenceDataBuilder.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace refdata_fixture {

QByteArray shippedScript(const QString& fileName)
{
    QFile file(QStringLiteral(TALLISK_REFDATA_SQL) + "/" + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

QString buildDatabaseFolder(const QList<QByteArray>& extraScripts, bool withShippedData)
{
    QList<QByteArray> scripts;
    if (withShippedData) {
        // Sorting by name fixes the order in which the scripts run. Extra scripts come last and
        // can build on the shipped tables.
        for (const QString& name : QDir(QStringLiteral(TALLISK_REFDATA_SQL)).entryList({"*.sql"}, QDir::Files, QDir::Name))
            scripts.append(shippedScript(name));
    }
    scripts += extraScripts;
    const QString folder = testing_support::makeTempFolder("refdata");
    QString error;
    EXPECT_TRUE(buildReferenceDatabase(folder + "/KestrinData.vqd", ZPRDBManager::databaseKey(), scripts, &error))
        << qPrintable(error);
    return folder;
}

QString shippedDatabaseFolder()
{
    // Tests share this one folder, so none may change its file; those that do build their own.
    static const QString folder = buildDatabaseFolder();
    return folder;
}

void useDatabaseFolder(const QString& folder)
{
    platform::setBundleResourcesForTests(folder);
    // Otherwise a tax table loaded from the previous folder could answer for the new one.
    ZPRTaxTableSupport::resetSharedInstance();
}

// A log that does not exist yet has size 0, so its whole later content counts as added.
LogWatch::LogWatch() : m_start(QFileInfo(platform::systemLogPath()).size()) {}

QString LogWatch::added() const
{
    QFile file(platform::systemLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_start);
    return QString::fromUtf8(file.readAll());
}

} // namespace refdata_fixture
