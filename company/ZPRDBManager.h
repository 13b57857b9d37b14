#pragma once
// The statement runner of the reference database "KestrinData.vqd" (SQLCipher, read-only).
// A run opens it read-only, gives the key and runs one statement; the keyed connection is kept
// for the next run only while the file, the key and the process stay the same, and is closed
// after any failure. Values go into statements as bound parameters only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ZPRDBManager {
public:
    // lastError values.
    enum Error { NoError = 0, OpenFailed = 1, PrepareFailed = 2, ExecuteFailed = 3, StepFailed = 4 };
    // User default that holds the database key; the build tool reads the same one.
    static constexpr const char* kDatabaseKeySetting = "referenceDatabaseKey";

    static ZPRDBManager& sharedInstance();
    // The database in the bundle resources.
    static QString databasePath();
    // The key of the shipped database: the setting, or the build's default. Never logged.
    static QByteArray databaseKey();
    // The launch sequence's smoke test with the same key: counts the schema and steps the cipher's
    // version. Reports nothing; true when the version was read.
    static bool testDB();

    // One statement, text ended by its zero byte. Query mode collects every row; executable
    // mode expects the statement to finish and records the affected rows and the last row id.
    // `bindings` fill the statement's "?" parameters in order (integers as integers).
    void runQuery(const char* statement, bool isQueryExecutable, const QVariantList& bindings = {});
    // Runs in query mode and answers the rows: each row the column texts, NULL as "".
    QList<QStringList> loadDataFromDB(const QString& statement, const QVariantList& bindings = {});
    void executeQuery(const QString& statement, const QVariantList& bindings = {});

    int lastError() const { return m_lastError; }
    const QList<QStringList>& arrResults() const { return m_arrResults; }
    const QStringList& arrColumnNames() const { return m_arrColumnNames; }
    int affectedRows() const { return m_affectedRows; }
    qint64 lastInsertedRowID() const { return m_lastInsertedRowID; }

private:
    ZPRDBManager() = default;
    void fail(Error error, const char* message);

    int m_lastError = NoError;
    QList<QStringList> m_arrResults;
    QStringList m_arrColumnNames;
    int m_affectedRows = 0;
    qint64 m_lastInsertedRowID = 0;
};
