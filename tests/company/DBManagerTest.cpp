// The statement runner against real SQLCipher files: shipped tables by position, NULL columns,
// bound values, a wrong key, a missing file, and the read-only open.
#include "company/ZPRDBManager.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/UserDefaults.h"
#include "tests/company/RefDataFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace refdata_fixture;

namespace {

// The NULL sits in the middle column of row 1 and in the last column of row 2, so a runner that
// dropped NULLs would shift the first row and shorten the second, and both show up when whole rows
// are compared.
const QByteArray kSmallTable = "CREATE TABLE Sample (a INTEGER, b TEXT, c TEXT);"
                               "INSERT INTO Sample VALUES (1, NULL, 'x'), (2, 'y', NULL);";

// Goes through the shared instance, so lastError() and arrColumnNames() read right after a call
// describe that statement. Check them before running the next one.
QList<QStringList> rowsOf(const QString& statement, const QVariantList& bindings = {})
{
    return ZPRDBManager::sharedInstance().loadDataFromDB(statement, bindings);
}

} // namespace

TEST(DBManager, ShippedTablesOfferTheColumnsReadByPosition)
{
    useDatabaseFolder(shippedDatabaseFolder());
    EXPECT_TRUE(ZPRDBManager::testDB());
    // The counts are exact, not minimums: code that reads row[n] by position gets another field
    // when a column is inserted or removed in the shipped SQL.
    const struct { const char* table; qsizetype columns; } tables[] = {
        {"TaxTable2025", 25}, {"TaxTable2026", 25}, {"StateList", 23}, {"EeoSalaryBand", 4}, {"ConvertEsiToEli", 6},
    };
    for (const auto& t : tables) {
        const QList<QStringList> rows = rowsOf(QStringLiteral("select * from %1").arg(t.table));
        // This has to stop the test, because first() may not be called on an empty list.
        ASSERT_FALSE(rows.isEmpty()) << t.table;
        EXPECT_EQ(rows.first().size(), t.columns) << t.table;
        EXPECT_EQ(ZPRDBManager::sharedInstance().arrColumnNames().size(), t.columns) << t.table;
    }
    // The sample forms' states, and one state whose W-2 e-file form is a choice of two.
    const QList<QStringList> states = rowsOf("select * from StateList");
    QStringList names;
    for (const QStringList& row : states)
        names.append(row[0]);
    for (const char* state : {"CA", "NY", "TX", "IL", "PA", "GA"})
        EXPECT_TRUE(names.contains(state)) << state;
    // In SQL neither an empty text nor NULL satisfies <> '', so this counts just the NY rows that
    // have a second form.
    EXPECT_EQ(rowsOf("select * from StateList where formState = ? and formB <> ''", {"NY"}).size(), 1);

    // The formats use every character of the pattern language.
    QString formats;
    // mid(19) keeps positions 19 to 24 of the 25 columns, which are the format texts. They are
    // joined into one string because a character may occur in any of them.
    for (const QStringList& row : rowsOf("select * from TaxTable2026"))
        formats += row.mid(19).join(' ');
    for (QChar c : QStringLiteral("#$&<>?A\\-"))
        EXPECT_TRUE(formats.contains(c)) << qPrintable(QString(c));
    // After C++ escaping this looks for two backslashes in a row in the data, while the loop above
    // is content with a single one.
    EXPECT_TRUE(formats.contains(QStringLiteral("\\\\")));
}

TEST(DBManager, RowsKeepNullColumnsAsEmptyTextsAndValuesAreBound)
{
    // Built without the shipped scripts, so Sample is the only table and the expected rows can be
    // written out in full.
    useDatabaseFolder(buildDatabaseFolder({kSmallTable}, false));
    ZPRDBManager& runner = ZPRDBManager::sharedInstance();
    EXPECT_EQ(rowsOf("select * from Sample"), (QList<QStringList>{{"1", "", "x"}, {"2", "y", ""}}));
    EXPECT_EQ(runner.arrColumnNames(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(runner.lastError(), ZPRDBManager::NoError);

    // Also shows that a NULL at the end of a row still takes its place: row 2 comes back with
    // three texts, the last one empty.
    EXPECT_EQ(rowsOf("select * from Sample where a = ?", {qint64(2)}), (QList<QStringList>{{"2", "y", ""}}));
    // A quote in a value is only a value.
    EXPECT_TRUE(rowsOf("select * from Sample where c = ?", {"x' OR '1'='1"}).isEmpty());
    EXPECT_EQ(runner.lastError(), ZPRDBManager::NoError);
    // Finding nothing is not an error. The column names, which held a, b and c after the first
    // statement, are empty afterwards, so a caller cannot learn the columns from a result without
    // rows.
    EXPECT_TRUE(rowsOf("select * from Sample where a > 5").isEmpty());
    EXPECT_EQ(runner.lastError(), ZPRDBManager::NoError);
    EXPECT_TRUE(runner.arrColumnNames().isEmpty());
}

TEST(DBManager, WrongKeyGivesNoRowsAndErrorTwoWithoutLoggingTheKey)
{
    useDatabaseFolder(shippedDatabaseFolder());
    // The settings are shared by the whole test program, so the key must be removed again before
    // the test ends. The checks in between are EXPECTs, which let the test run on to that removal.
    platform::UserDefaults::standard().setString(ZPRDBManager::kDatabaseKeySetting, "notthekey");
    LogWatch log;
    EXPECT_TRUE(rowsOf("select * from StateList").isEmpty());
    // SQLCipher accepts any key when the file is opened and notices a wrong one when it first
    // reads a page. The failure therefore belongs to preparing the statement and not to opening
    // the file.
    EXPECT_EQ(ZPRDBManager::sharedInstance().lastError(), ZPRDBManager::PrepareFailed);
    EXPECT_FALSE(ZPRDBManager::testDB());
    platform::UserDefaults::standard().remove(ZPRDBManager::kDatabaseKeySetting);

    EXPECT_TRUE(log.added().contains("DB Error 2: file is encrypted or is not a database")) << qPrintable(log.added());
    EXPECT_FALSE(log.added().contains("notthekey"));
    EXPECT_FALSE(log.added().contains("plumquarry"));
    // The same file opens again once the setting is gone, so a failed attempt with a wrong key
    // leaves nothing behind that blocks later ones.
    EXPECT_TRUE(ZPRDBManager::testDB());
}

TEST(DBManager, TheSmokeTestReadsTheCipherVersionAndLogsNothingWhateverFails)
{
    useDatabaseFolder(shippedDatabaseFolder());
    // One watch spans all three outcomes below: a good key, a wrong key and a missing file.
    // Statements run through loadDataFromDB do log such failures, so the silence belongs to
    // testDB.
    LogWatch log;
    EXPECT_TRUE(ZPRDBManager::testDB());
    platform::UserDefaults::standard().setString(ZPRDBManager::kDatabaseKeySetting, "notthekey");
    EXPECT_FALSE(ZPRDBManager::testDB());
    platform::UserDefaults::standard().remove(ZPRDBManager::kDatabaseKeySetting);
    // The "empty" subfolder is not created; the database built here lies in its parent, so the
    // path in use leads to no file.
    useDatabaseFolder(buildDatabaseFolder({}, false) + "/empty");
    EXPECT_FALSE(ZPRDBManager::testDB());
    EXPECT_FALSE(QFileInfo::exists(ZPRDBManager::databasePath()));
    EXPECT_EQ(log.added(), QString());
}

TEST(DBManager, MissingDatabaseFileIsNotCreated)
{
    const QString folder = buildDatabaseFolder({}, false) + "/empty";
    useDatabaseFolder(folder);
    LogWatch log;
    EXPECT_TRUE(rowsOf("select * from StateList").isEmpty());
    EXPECT_EQ(ZPRDBManager::sharedInstance().lastError(), ZPRDBManager::OpenFailed);
    EXPECT_FALSE(ZPRDBManager::testDB());
    // Checked after both a statement and the smoke test, since either could have left a new, empty
    // database behind. Such a file would turn the open error into a missing table at the next
    // attempt.
    EXPECT_FALSE(QFileInfo::exists(ZPRDBManager::databasePath()));
    EXPECT_TRUE(log.added().contains("DB Error 1: unable to open database file")) << qPrintable(log.added());
}

TEST(DBManager, ExecutableStatementsFinishOrFailOnTheReadOnlyDatabase)
{
    useDatabaseFolder(buildDatabaseFolder({kSmallTable}, false));
    ZPRDBManager& runner = ZPRDBManager::sharedInstance();
    // count(*) yields one row even when nothing matches, here a single 0 for a = 7. executeQuery
    // takes a statement as finished only when it ends without giving a row, so queries belong in
    // loadDataFromDB.
    runner.executeQuery("select count(*) from Sample where a = ?", {qint64(7)});
    EXPECT_EQ(runner.lastError(), ZPRDBManager::ExecuteFailed);   // a row is not "done"
    // The statement itself is valid; it fails when it runs because the database is open for
    // reading only. The row count of 2 below confirms that nothing was written.
    runner.executeQuery("insert into Sample values (3, 'z', 'z')");
    EXPECT_EQ(runner.lastError(), ZPRDBManager::ExecuteFailed);
    EXPECT_EQ(rowsOf("select * from Sample").size(), 2);
    // An unknown table is found while the statement is compiled, hence PrepareFailed rather than
    // ExecuteFailed.
    rowsOf("select * from NoSuchTable");
    EXPECT_EQ(runner.lastError(), ZPRDBManager::PrepareFailed);
}

// Statements in a row: each reads the file as it is then, whether it was replaced, written over
// in place, moved away and back or asked with another key since the one before. The waits let
// the file settle, so that the statement before a change ran on a connection that could be kept.
TEST(DBManager, EachStatementReadsTheFileAsItIsThenAndWithTheKeyOfThen)
{
    const auto settle = [] { QThread::msleep(1100); };
    // Both files have the same table and columns and differ only in their rows, so the answer
    // tells which file was read: two rows for the first, the single 9 for the second.
    const QString first = buildDatabaseFolder({kSmallTable}, false);
    const QString second = buildDatabaseFolder({"CREATE TABLE Sample (a INTEGER, b TEXT, c TEXT);"
                                                "INSERT INTO Sample VALUES (9, 'n', 'm');"},
                                               false);
    useDatabaseFolder(first);
    const QString path = ZPRDBManager::databasePath();
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Kept in memory now because the file is removed below and its content is needed again for the
    // overwrite in place.
    const QByteArray firstBytes = source.readAll();
    source.close();
    ZPRDBManager& runner = ZPRDBManager::sharedInstance();
    EXPECT_EQ(rowsOf("select a from Sample").size(), 2);

    // Replaced under the same name.
    ASSERT_TRUE(QFile::remove(path));
    // QFile::copy does not overwrite an existing file, so the removal above has to come first.
    ASSERT_TRUE(QFile::copy(second + "/KestrinData.vqd", path));
    settle();
    EXPECT_EQ(rowsOf("select a from Sample"), (QList<QStringList>{{"9"}}));
    // Runs after the wait and just after another statement on the same file, so it may use a kept
    // connection. It must give the same answer and still bind its value.
    EXPECT_EQ(rowsOf("select a from Sample where a = ?", {qint64(9)}), (QList<QStringList>{{"9"}}));

    // Written over in place with the first file's bytes.
    QFile target(path);
    // The path stays the same file while its bytes change, so a check for a replaced file alone
    // would not notice it. Stale pages of a kept connection would still answer 9.
    ASSERT_TRUE(target.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(target.write(firstBytes), firstBytes.size());
    // Closing flushes the buffered bytes; without it the next statement could read a half-written
    // database.
    target.close();
    EXPECT_EQ(rowsOf("select a from Sample").size(), 2);
    EXPECT_EQ(runner.lastError(), ZPRDBManager::NoError);
    settle();
    EXPECT_EQ(rowsOf("select a from Sample where a = ?", {qint64(1)}), (QList<QStringList>{{"1"}}));

    // Another key, then the right one again.
    platform::UserDefaults::standard().setString(ZPRDBManager::kDatabaseKeySetting, "notthekey");
    // The file has not changed since the last statement, only the key. A connection opened earlier
    // with the right key must not answer here.
    EXPECT_TRUE(rowsOf("select a from Sample").isEmpty());
    EXPECT_EQ(runner.lastError(), ZPRDBManager::PrepareFailed);
    platform::UserDefaults::standard().remove(ZPRDBManager::kDatabaseKeySetting);
    EXPECT_EQ(rowsOf("select a from Sample").size(), 2);

    // Gone, then back.
    const QString aside = path + ".aside";
    ASSERT_TRUE(QFile::rename(path, aside));
    // An open handle can outlive a rename, so a kept connection might still be able to read the
    // moved file. The path decides: no file there means OpenFailed.
    EXPECT_TRUE(rowsOf("select a from Sample").isEmpty());
    EXPECT_EQ(runner.lastError(), ZPRDBManager::OpenFailed);
    ASSERT_TRUE(QFile::rename(aside, path));
    EXPECT_EQ(rowsOf("select a from Sample").size(), 2);
    EXPECT_EQ(runner.lastError(), ZPRDBManager::NoError);
}

TEST(DBManager, AFailureWhileSteppingIsReportedAndKeepsTheRowsReadSoFar)
{
    QByteArray script = "CREATE TABLE Big (n INTEGER, t TEXT); INSERT INTO Big VALUES ";
    // 2000 rows with 100 characters of text each make over 200,000 bytes, enough to spread the
    // table over many pages. Rows can then be read before the damaged place is reached.
    for (int i = 0; i < 2000; ++i)
        script += QByteArray(i ? "," : "") + "(" + QByteArray::number(i) + ", '" + QByteArray(100, 'x') + "')";
    const QString folder = buildDatabaseFolder({script + ";"}, false);
    QFile file(folder + "/KestrinData.vqd");
    // ReadWrite without Truncate keeps the rest of the file, so only the 4096 bytes written below
    // are damaged.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() * 3 / 4));   // a page near the end no longer decrypts
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    useDatabaseFolder(folder);
    LogWatch log;
    const QList<QStringList> rows = rowsOf("select * from Big");
    // The start of the file, which holds the schema, is intact, so opening and preparing succeed
    // and the error appears only while rows are fetched.
    EXPECT_EQ(ZPRDBManager::sharedInstance().lastError(), ZPRDBManager::StepFailed);
    // The rows fetched before the error are returned, so a list with rows in it is not proof of a
    // complete result; callers have to look at lastError() as well.
    EXPECT_LT(rows.size(), 2000);
    EXPECT_TRUE(log.added().contains("DB Error 4: ")) << qPrintable(log.added());
}

#ifdef TALLISK_BUILT_REFDB
TEST(DBManager, TheBuildsOwnDatabaseOpensWithTheKeySetting)
{
    // Only the folder of the built file is passed on, so its file name must be the one
    // databasePath() expects. The ASSERT below tells a wrong name from a wrong key.
    useDatabaseFolder(QFileInfo(QStringLiteral(TALLISK_BUILT_REFDB)).absolutePath());
    ASSERT_TRUE(QFileInfo::exists(ZPRDBManager::databasePath()));
    EXPECT_TRUE(ZPRDBManager::testDB());
    EXPECT_FALSE(rowsOf("select * from TaxTable2026").isEmpty());
}
#endif
