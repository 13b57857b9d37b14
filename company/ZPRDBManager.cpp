#include "company/ZPRDBManager.h"

#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace {

// The key the shipped file is encrypted with, unless the setting names another.
constexpr const char* kDefaultDatabaseKey = "plumquarry";

bool bindAll(sqlite3_stmt* statement, const QVariantList& bindings)
{
    for (int i = 0; i < bindings.size(); ++i) {
        const QVariant& value = bindings[i];
        int rc;
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
            rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, i + 1, value.toDouble());
            break;
        default:
            if (value.isNull()) {
                rc = sqlite3_bind_null(statement, i + 1);
            } else {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

ZPRDBManager& ZPRDBManager::sharedInstance()
{
    static ZPRDBManager instance;
    return instance;
}

QString ZPRDBManager::databasePath() { return platform::bundleResource(QStringLiteral("KestrinData.vqd")); }

QByteArray ZPRDBManager::databaseKey()
{
    return platform::UserDefaults::standard()
        .stringOr(QLatin1String(kDatabaseKeySetting), QLatin1String(kDefaultDatabaseKey)).toUtf8();
}

// Opens, keys and counts, then asks for the cipher's version; whatever fails, nothing is logged.
bool ZPRDBManager::testDB()
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READONLY,
                                        nullptr) == SQLITE_OK;
    bool versionRead = false;
    if (opened) {
        const QByteArray key = databaseKey();
        sqlite3_key(db, key.constData(), int(key.size()));
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &statement, nullptr) == SQLITE_OK) {
                if (sqlite3_step(statement) == SQLITE_ROW)
                    versionRead = sqlite3_column_text(statement, 0) != nullptr;
                sqlite3_finalize(statement);
            }
        }
    }
    sqlite3_close(db);   // also frees the handle of a failed open
    return versionRead;
}

void ZPRDBManager::fail(Error error, const char* message)
{
    m_lastError = error;
    platform::systemLogF("DB Error %d: %s", int(error), message);
}

void ZPRDBManager::runQuery(const char* statement, bool isQueryExecutable, const QVariantList& bindings)
{
    m_lastError = NoError;
    m_arrResults.clear();
    m_arrColumnNames.clear();

    // Read-only: a missing file stays missing instead of turning into an empty database.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        fail(OpenFailed, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return;
    }
    const QByteArray key = databaseKey();
    sqlite3_key(db, key.constData(), int(key.size()));

    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) != SQLITE_OK || !bindAll(query, bindings)) {
        fail(PrepareFailed, sqlite3_errmsg(db));
    } else if (query && isQueryExecutable) {
        if (sqlite3_step(query) == SQLITE_DONE) {
            m_affectedRows = sqlite3_changes(db);
            m_lastInsertedRowID = sqlite3_last_insert_rowid(db);
        } else {
            fail(ExecuteFailed, sqlite3_errmsg(db));
        }
    } else if (query) {
        int rc;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(query);
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, c));
                row.append(text ? QString::fromUtf8(text) : QString(""));
                if (m_arrColumnNames.size() <= c)
                    m_arrColumnNames.append(QString::fromUtf8(sqlite3_column_name(query, c)));
            }
            if (!row.isEmpty())
                m_arrResults.append(row);
        }
        // A failure while stepping keeps the rows read so far but is not passed off as the
        // whole answer.
        if (rc != SQLITE_DONE)
            fail(StepFailed, sqlite3_errmsg(db));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
}

QList<QStringList> ZPRDBManager::loadDataFromDB(const QString& statement, const QVariantList& bindings)
{
    runQuery(statement.toUtf8().constData(), false, bindings);
    return m_arrResults;
}

void ZPRDBManager::executeQuery(const QString& statement, const QVariantList& bindings)
{
    runQuery(statement.toUtf8().constData(), true, bindings);
}
