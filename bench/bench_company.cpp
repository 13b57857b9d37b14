// Account-ID validation and tax-table lookups (in memory, no SQL per call), and the cost of one
// statement against the reference database opened, keyed and closed per statement, beside the
// same statement on a connection kept open (the floor).
#include "company/ReferenceDataBuilder.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The macro has to stand before the include, because the SQLCipher header declares sqlite3_key
// only when it is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cstdlib>

namespace {

// The shipped reference data built into a temporary folder, with the user folders moved there
// too, so the bench touches nothing of the user's.
const QString& databaseFolder()
{
    // Declared before the folder string so that it is built first. Being static, it keeps the
    // directory on disk until the process exits, and every benchmark here shares it.
    static QTemporaryDir home;
    static const QString folder = [] {
        // The variables are replaced before the database is built or any manager is used, so user
        // paths looked up from here on fall inside the temporary home.
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            setenv(var, home.path().toUtf8().constData(), 1);
        // Read before setBundleResourcesForTests below redirects the resource folder; after that
        // call the same expression would point into the temporary home, which has no refdata.
        const QString sql = platform::bundleResources() + "/refdata";
        QStringList files;
        // Sorting by name gives the builder its scripts in the same order on every machine.
        for (const QString& name : QDir(sql).entryList({"*.sql"}, QDir::Files, QDir::Name))
            files.append(sql + "/" + name);
        QString error;
        // The file is encrypted with the manager's own key, so the manager and the raw connection
        // below can both open it. A failed build ends the process, as no benchmark could run
        // without it.
        if (!buildReferenceDatabaseFromFiles(home.path() + "/KestrinData.vqd", ZPRDBManager::databaseKey(), files, &error))
            qFatal("reference database: %s", qPrintable(error));
        platform::setBundleResourcesForTests(home.path());
        return home.path();
    }();
    return folder;
}

// Built on the first call, which the benchmarks make ahead of their timed loops, so loading is not
// measured. The database folder must be ready before initDatabase runs. The object is never
// deleted, so no destructor runs at exit.
ZPRTaxTableSupport& loadedTable()
{
    static ZPRTaxTableSupport* support = [] {
        databaseFolder();
        auto* loaded = new ZPRTaxTableSupport;
        loaded->initDatabase("2026");
        return loaded;
    }();
    return *support;
}

// One row serves both ways of asking: by state and subcategory, or by pimID.
struct IDCase {
    QString id;
    QString state;
    int subCategory;
    QString pimID;
};

// The rows mix lengths, dashes, letter case and an empty ID, so the timing is an average over
// different inputs and not the cost of one path.
const std::vector<IDCase>& idCases()
{
    static const std::vector<IDCase> cases = {
        {"123-4567-8", "CA", 2, "1005"}, {"12345678", "CA", 3, "1043"}, {"1234", "CA", 2, "1005"},
        {"1234567-AB", "GA", 2, "1010"}, {"1234567-ab", "GA", 2, "1010"}, {"12-3456789", "NY", 2, "1035"},
        {"Ab1234-cd", "PA", 11, "2102"}, {"LST123456", "PA", 8, "2103"}, {"", "TX", 3, "1045"},
        {"12-345678-9", "TX", 3, "1045"}, {"99", "ZZ", 2, "9999"},
    };
    return cases;
}

void BM_ValidateAccountID(benchmark::State& state)
{
    ZPRTaxTableSupport& support = loadedTable();
    const auto& cases = idCases();
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps round the 11 rows: iteration 11 takes row 0 again.
        const IDCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(support.validateAccountID(c.id, c.state, c.subCategory));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidateAccountID);

void BM_ValidateAccountIDForPIM(benchmark::State& state)
{
    ZPRTaxTableSupport& support = loadedTable();
    const auto& cases = idCases();
    size_t i = 0;
    for (auto _ : state) {
        const IDCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(support.validateAccountID(c.id, c.pimID));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidateAccountIDForPIM);

void BM_RunValidationPattern(benchmark::State& state)
{
    // The doubled backslash is one character in the string, so a format of 10 characters is run
    // against an ID of 9.
    const QString format = QStringLiteral("??####\\-<<");
    const QString id = QStringLiteral("Ab1234-cd");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZPRTaxTableSupport::runValidation(id, format));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunValidationPattern);

void BM_TaxTableLookupByPIMID(benchmark::State& state)
{
    ZPRTaxTableSupport& support = loadedTable();
    const auto& cases = idCases();
    size_t i = 0;
    for (auto _ : state) {
        const QString& pimID = cases[i++ % cases.size()].pimID;
        benchmark::DoNotOptimize(support.returnSubCategoryFromPIMID(pimID));
        benchmark::DoNotOptimize(support.returnStateFromPIMID(pimID));
    }
    // Each iteration makes two lookups, so 1,000 iterations count as 2,000 items.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TaxTableLookupByPIMID);

void BM_TaxTableLookupBySource(benchmark::State& state)
{
    ZPRTaxTableSupport& support = loadedTable();
    const auto& cases = idCases();
    size_t i = 0;
    for (auto _ : state) {
        const IDCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(support.returnPIMIDFromSource(c.state, c.subCategory));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaxTableLookupBySource);

// What the program pays per statement: open read-only, key, prepare, step, finalize, close.
void BM_OneStatementOpenRunClose(benchmark::State& state)
{
    databaseFolder();
    ZPRDBManager& runner = ZPRDBManager::sharedInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(runner.loadDataFromDB("select * from StateList"));
    // Checked after the loop, which keeps the test out of the measured time.
    if (runner.lastError() != 0)
        state.SkipWithError("the statement failed");
}
BENCHMARK(BM_OneStatementOpenRunClose)->Unit(benchmark::kMillisecond);

// The floor: the same statement on a connection opened and keyed once.
void BM_OneStatementOnAnOpenConnection(benchmark::State& state)
{
    databaseFolder();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ZPRDBManager::databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = ZPRDBManager::databaseKey();
    // The key must be set before the first statement, since SQLCipher needs it to read any page. A
    // wrong key shows up only when a statement runs, and then as no rows.
    sqlite3_key(db, key.constData(), int(key.size()));
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "select * from StateList", -1, &statement, nullptr);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Each column is turned into a QString so that the floor includes reading the values
            // out, not just stepping over rows.
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
            ++rows;
        }
        // Each pass frees its own statement; one left open would make sqlite3_close refuse with
        // SQLITE_BUSY.
        sqlite3_finalize(statement);
        if (rows == 0)
            state.SkipWithError("no rows");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_OneStatementOnAnOpenConnection)->Unit(benchmark::kMillisecond);

} // namespace
