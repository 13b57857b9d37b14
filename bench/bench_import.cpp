// Read throughput of the payroll-data reader: a generated file of 10,000 employees with 26 checks
// each, framed and dispatched to the record handlers (the employee list reads its employees and
// checks), beside a plain count of its line ends (the
// floor: one pass over the same bytes) and beside framing that also splits every record into its
// columns (views into the bytes, which become texts only where a record manager keeps them).
#include "employees/ZPRWQDEmployeeManager.h"
#include "import/ZPRWQDSupport.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A year of biweekly checks: one EMP record and 26 GEN records per employee, CR LF line ends.
const QByteArray& payrollFile()
{
    static const QByteArray text = [] {
        QByteArray out;
        out.reserve(64 << 20);
        out += "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\nDAT\t2026\t0\t0\t01/01/2026\t12/31/2026\r\n"
               "CMP\tHarrow & Pine Woodworks LLC\tHarrow & Pine\t2180 NW Raleigh St\t\tPortland\tOR\r\n";
        for (int employee = 0; employee < 10000; ++employee) {
            const QByteArray ssn = QByteArray::number(541000000 + employee);
            out += "EMP\tMarisol\tA\tVega\t\t" + ssn + "\t2814 SE Division St\tPortland\tMultnomah\t051\tOR\t97202"
                   "\tUnited States\tUS\t\t\t\t\t\t\t\t\t\t03/14/2019\t\t\t11/02/1988\t2600.00\t\tS\t1\tLead Cabinetmaker\r\n";
            for (int check = 0; check < 26; ++check) {
                const QByteArray day = QByteArray::number(10 + check % 18);
                const QByteArray date = "0" + QByteArray::number(1 + check % 9) + "/" + day + "/2026";
                out += "GEN\t" + date + "\t2600.00\t\t1987.45\t2600.00\t161.20\t2600.00\t37.70\t2444.00\t219.96"
                       "\t0.00\t\t\t\t0.00\t0.00\t0.00\t2600.00\t" + date + "\t" + date + "\t161.20\t37.70\t0.00\t0.00"
                       "\t80.00\t80.00\r\n";
            }
        }
        return out;
    }();
    return text;
}

void countLines(benchmark::State& state)
{
    const QByteArray& text = payrollFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void readRecords(benchmark::State& state)
{
    const QByteArray& text = payrollFile();
    ZPRWQDEmployeeManager::install();
    for (auto _ : state) {
        ZPRWQDSupport reader;
        QString ein;
        benchmark::DoNotOptimize(wqd::isUtf8(text) && reader.readRecords(text, ein));
        benchmark::DoNotOptimize(reader.returnEmployeeCount(QString()));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void readRecordsIntoColumns(benchmark::State& state)
{
    const QByteArray& text = payrollFile();
    wqd::LineColumns lineColumns;
    for (auto _ : state) {
        qsizetype columns = 0;
        wqd::forEachLine(text, [&](QByteArrayView line) {
            if (const std::optional<ZPRWQDTag> tag = ZPRWQDSupport::tagOf(wqd::firstColumn(line)))
                columns += lineColumns.split(line, ZPRWQDSupport::minimumColumns(*tag));
            return true;
        });
        benchmark::DoNotOptimize(columns);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(countLines)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecordsIntoColumns)->Unit(benchmark::kMillisecond);
