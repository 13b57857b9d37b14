// The payroll-data reader on the file of a large employer's hand-off (the W-2 file of 10,000
// employees the hand-off benchmark opens), read from a file in pieces, as an opened set reads it,
// up to the employee list with all of its records.
#include "employees/ZPRWQDEmployeeManager.h"
#include "import/ZPRWQDSupport.h"
#include "bench/HandOffData.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QString dataFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("payroll.wqd"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(hand_off_data::payrollData(10000, false)) < 0)
            std::abort();
        return file;
    }();
    return path;
}

void readHandOffFile(benchmark::State& state)
{
    const QString path = dataFile();
    ZPRWQDEmployeeManager::install();
    const qint64 size = QFile(path).size();
    for (auto _ : state) {
        ZPRWQDSupport reader;
        QString ein;
        benchmark::DoNotOptimize(reader.readRecordsInPieces(path, 0, size, wqd::LineEnd::CRLF, ein));
        benchmark::DoNotOptimize(reader.returnEmployeeCount(QString()));
    }
    state.SetBytesProcessed(state.iterations() * size);
}

} // namespace

BENCHMARK(readHandOffFile)->Unit(benchmark::kMillisecond);
