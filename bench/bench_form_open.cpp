// Reading form files: one large page (about 1,500 field records) unscrambled, split and handed to
// a page, and a set of 100 chained pages opened in a form window, each beside its floor: reading
// the same bytes from disk and XOR-ing them with the key, the least any reader of these files does.
// Then pages added to an open set from one file again and again.
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "window/ZPRFormWindowController.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

namespace {

QString fieldRecord(int n, int top)
{
    return QStringLiteral("FLD\tAmount %1\t2\t3\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t\t\t%2\t%3\t%4\t%5\t0\t0\t0\t0\t0\t0\t0\t0"
                          "\t\t\t1\t0\t\tCourier\t2\t0\t0\t-1\t0\t-1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0"
                          "\t\t\t0\t0\t\t1\t0\t0\t0\t0\t0\t\tF%1\t\t0\t0\t0\t\t0")
        .arg(n).arg(top).arg(top + 12).arg(100 + n % 5 * 90).arg(180 + n % 5 * 90);
}

// A page of `fields` field records (every fifth one summing the four before it) and a few texts.
QString pageText(int fields, const QString& nextPage)
{
    QStringList records = {"VER\t10", "KVB\t1.00\tbench", "PGP\t8.50\t11.00\t72\t72\t1",
                           "PGV\t0\t0\t11.00\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t" + nextPage + "\tNone",
                           "DCN\tBench\tBench Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\tFederal\tFE"};
    for (int n = 0; n < fields; ++n) {
        records << fieldRecord(n, 20 + n / 5 % 60 * 12);
        if (n % 5 == 4)
            records << QStringLiteral("AFS\tAmount %1\tAmount %2\tAmount %3\tAmount %4").arg(n - 4).arg(n - 3).arg(n - 2).arg(n - 1);
    }
    for (int n = 0; n < 40; ++n)
        records << QStringLiteral("LNS\t1\t1\t%1\t36\t%1\t576\t0\t0\t0\t0\t0\t0").arg(20 + n * 18);
    return records.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

QString writePage(const QString& folder, const QString& name, const QString& text)
{
    const QString path = folder + QLatin1Char('/') + name;
    platform::writeFileAtomically(path, *FormFileCodec::encode(text, FormFileCodec::defaultKey()));
    return path;
}

struct LargePage {
    QTemporaryDir folder;
    QString path = writePage(folder.path(), QStringLiteral("Large.ydl"), pageText(1500, QStringLiteral("None")));
};

const LargePage& largePage()
{
    static const LargePage page;
    return page;
}

struct HundredPages {
    QTemporaryDir folder;
    QStringList paths;
    HundredPages()
    {
        for (int n = 0; n < 100; ++n)
            paths << writePage(folder.path(), QStringLiteral("Page_%1.ydl").arg(n),
                               pageText(60, n < 99 ? QStringLiteral("Page %1").arg(n + 1) : QStringLiteral("None")));
    }
};

const HundredPages& hundredPages()
{
    static const HundredPages pages;
    return pages;
}

void readAndXor(benchmark::State& state, const QStringList& paths)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString& path : paths) {
            QByteArray data = *platform::readWholeFile(path);
            FormFileCodec::scramble(data, FormFileCodec::defaultKey());
            benchmark::DoNotOptimize(data.data());
            bytes += data.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_FormOpen_LargePageFloor(benchmark::State& state) { readAndXor(state, {largePage().path}); }
BENCHMARK(BM_FormOpen_LargePageFloor)->Unit(benchmark::kMillisecond);

// The container alone: read, unscramble, decode and split, without handing the records to a page.
void BM_FormOpen_LargePageRecords(benchmark::State& state)
{
    const QByteArray key = FormFileCodec::scrambleKey();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = *platform::readWholeFile(largePage().path);
        benchmark::DoNotOptimize(FormFileCodec::readRecords(data, key).size());
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormOpen_LargePageRecords)->Unit(benchmark::kMillisecond);

// What a page of fields holds on the heap and in its field objects, per field: the heap in use
// with the page read, less the heap in use before (the records read are gone by then).
double bytesPerField(const QByteArray& key)
{
    const QByteArray data = *platform::readWholeFile(largePage().path);
    const size_t before = mallinfo2().uordblks;
    ZPRForm page;
    page.initFormVariables(nullptr);
    FormDefinitionText::readRecords(page, FormFileCodec::readRecords(data, key));
    return double(mallinfo2().uordblks - before) / double(page.formFields.size());
}

void BM_FormOpen_LargePage(benchmark::State& state)
{
    bench_support::ensureApplication();
    const QByteArray key = FormFileCodec::scrambleKey();
    bytesPerField(key);   // the fonts and measurements every later page finds kept
    state.counters["bytes_per_field"] = bytesPerField(key);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = *platform::readWholeFile(largePage().path);
        ZPRForm page;
        page.initFormVariables(nullptr);
        FormDefinitionText::readRecords(page, FormFileCodec::readRecords(data, key));
        benchmark::DoNotOptimize(page.formFields.size());
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormOpen_LargePage)->Unit(benchmark::kMillisecond);

void BM_FormOpen_HundredPagesFloor(benchmark::State& state) { readAndXor(state, hundredPages().paths); }
BENCHMARK(BM_FormOpen_HundredPagesFloor)->Unit(benchmark::kMillisecond);

void BM_FormOpen_HundredPages(benchmark::State& state)
{
    bench_support::ensureApplication();
    platform::ScriptedPresenter presenter;   // no dialog may stop a run
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ZPRFormWindowController>();
        state.ResumeTiming();
        const bool opened = window->openWindowWithPath(hundredPages().paths.first(), QString(), false, 0);
        benchmark::DoNotOptimize(opened);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormOpen_HundredPages)->Unit(benchmark::kMillisecond);

// Pages added to an open set one at a time from the same file, as the payroll-data fill adds a
// W-2 page per two statements: 500 pages of 120 fields through the window's reader.
struct AddedPage {
    QTemporaryDir folder;
    QString path = writePage(folder.path(), QStringLiteral("Added.ydl"), pageText(120, QStringLiteral("None")));
};

// Opens the set of `path` and adds `state.range(0)` pages of it, one at a time.
void addPages(benchmark::State& state, const QString& path)
{
    bench_support::ensureApplication();
    platform::ScriptedPresenter presenter;
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ZPRFormWindowController>();
        window->openWindowWithPath(path, QString(), false, 0);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            ZPRForm* added = nullptr;
            window->readFormFile(false, &added, path, ZPRFormWindowController::kAppendPage, false);
            benchmark::DoNotOptimize(added);
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = count;
    state.counters["per_page"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FormOpen_AddedPages(benchmark::State& state)
{
    static const AddedPage page;
    addPages(state, page.path);
}
BENCHMARK(BM_FormOpen_AddedPages)->Arg(500)->Unit(benchmark::kMillisecond);

// The same with a W-2 page as the payroll-data fill adds it: 53 fields of two rows each (the
// statements) and 6 company fields, 112 fields in all.
QString w2PageText()
{
    QStringList names;
    for (int n = 0; n < 53; ++n)
        names.append(n < 3 ? QStringLiteral("CB_Box%1*").arg(n) : QStringLiteral("Box %1*").arg(n));
    return bench_support::w2PageText(names, QLatin1Char('\r')) + QLatin1Char('\r');
}

void BM_FormOpen_AddedW2Pages(benchmark::State& state)
{
    bench_support::ensureApplication();   // the page's text is made with Qt's strings
    static const QTemporaryDir folder;
    static const QString path = writePage(folder.path(), QStringLiteral("W-2.ydl"), w2PageText());
    addPages(state, path);
}
BENCHMARK(BM_FormOpen_AddedW2Pages)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
