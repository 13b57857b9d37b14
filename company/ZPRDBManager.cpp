#include "company/ZPRDBManager.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <optional>

#include <sqlcipher/sqlite3.h>
#include <unistd.h>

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

// Deriving the cipher key from the passphrase is most of what a statement costs (tens of
// milliseconds), and a hand-off runs several. So the keyed connection of the last statement
// that ran without a failure is kept for the next one, as long as it is the same file (device,
// inode, size and change times; settled, and not on a network file system), the same key and
// the same process. Anything else, and any failure, closes it, and the next statement opens and
// keys the file anew. The key itself is not kept, only its digest.
class KeptConnection {
public:
    ~KeptConnection() { close(); }

    sqlite3* take(const QString& path, const QByteArray& keyDigest, const std::optional<platform::FileStamp>& stamp)
    {
        if (m_db && m_owner != getpid())
            m_db = nullptr;   // a forked child's copy is its parent's to close
        if (m_db && (!stamp || *stamp != m_stamp || path != m_path || keyDigest != m_keyDigest))
            close();
        sqlite3* const db = m_db;
        m_db = nullptr;
        return db;
    }

    void keep(sqlite3* db, const QString& path, const QByteArray& keyDigest, const platform::FileStamp& stamp)
    {
        close();
        // File times move in clock ticks of a few milliseconds: a file changed within the last
        // second could change again under the same stamp, so its connection is not kept.
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
        // On a file system shared over a network the stamp may come from a cache while another
        // machine changes the file: there every statement opens the file anew.
        if (now - std::max(stamp.modifiedNs, stamp.changedNs) < kSettledNs || platform::isOnSharedFileSystem(path)) {
            sqlite3_close(db);
            return;
        }
        m_db = db;
        m_path = path;
        m_keyDigest = keyDigest;
        m_stamp = stamp;
        m_owner = getpid();
    }

    void close()
    {
        if (m_db && m_owner == getpid())
            sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    static constexpr qint64 kSettledNs = 1000000000;
    sqlite3* m_db = nullptr;
    QString m_path;
    QByteArray m_keyDigest;
    platform::FileStamp m_stamp;
    pid_t m_owner = 0;
};

KeptConnection& keptConnection()
{
    static KeptConnection connection;
    return connection;
}

QByteArray digestOf(const QByteArray& key) { return QCryptographicHash::hash(key, QCryptographicHash::Sha256); }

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

    const QString path = databasePath();
    const QByteArray keyDigest = digestOf(databaseKey());
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    sqlite3* db = keptConnection().take(path, keyDigest, stamp);
    if (!db) {
        // Read-only: a missing file stays missing instead of turning into an empty database.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            fail(OpenFailed, db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close(db);
            return;
        }
        const QByteArray key = databaseKey();
        sqlite3_key(db, key.constData(), int(key.size()));
    }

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
    if (m_lastError == NoError && stamp)
        keptConnection().keep(db, path, keyDigest, *stamp);
    else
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
