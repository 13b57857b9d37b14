// The payroll-data reader on the record shapes of a large employer's hand-off: 10,000 employees
// with 26 biweekly checks each, every check a GEN record, four ESI records and one ELI record,
// after the payroll items they name. Read from a file in pieces, as an opened set reads it, up to
// the employee list with all of its records.
#include "employees/ZPRWQDEmployeeManager.h"
#include "import/ZPRWQDSupport.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

QByteArray money(qint64 cents)
{
    return QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
}

QByteArray record(const char* tag, int count, std::initializer_list<std::pair<int, QByteArray>> columns)
{
    std::vector<QByteArray> parts(static_cast<size_t>(count));
    parts[0] = tag;
    for (const auto& [index, text] : columns)
        parts[size_t(index)] = text;
    QByteArray line;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            line += '\t';
        line += parts[i];
    }
    return line + "\r\n";
}

QByteArray payrollData(int employees)
{
    QByteArray out = "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\nDAT\t2026\t0\t0\t01/01/2026\t12/31/2026\r\n"
                     "PIM\tFederal Withholding\t20\tFIT\t10\r\n"
                     "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t4827150-3\r\n"
                     "PIM\tOR SUI\t22\tOR UI\t1050\tOR\t\t4827150-3\r\n"
                     "PIM\tOR Statewide Transit\t23\tOR STT\t1150\tOR\t\t4827150-3\r\n"
                     "PIM\tTriMet Transit\t24\tTriMet\t5150\tOR\t\t4827150-3\r\n"
                     "PIM\t401(k)\t25\t401k\t3304\r\n";
    const QDate firstPayDay(2026, 1, 9);
    const auto dateText = [](const QDate& day) { return day.toString(QStringLiteral("MM/dd/yyyy")).toLatin1(); };
    for (int e = 0; e < employees; ++e) {
        const qint64 gross = 150000 + (e % 97) * 3700 + e % 13;
        out += record("EMP", 51, {{1, "Ann"}, {3, "Vega"}, {5, QByteArray::number(521001011 + qint64(e) * 37)},
                                  {7, "Portland"}, {10, "OR"}, {11, "97202"}, {24, "03/14/2019"}, {28, money(gross)},
                                  {30, "S"}, {41, "OR"}, {43, "HP-" + QByteArray::number(e)}});
        for (int c = 0; c < 26; ++c) {
            const QDate payDay = firstPayDay.addDays(14 * c);
            const QByteArray date = dateText(payDay), start = dateText(payDay.addDays(-13));
            const qint64 ss = (gross * 62 + 500) / 1000, medi = (gross * 145 + 5000) / 10000;
            const qint64 fedWages = gross - gross * 6 / 100, fit = fedWages * 12 / 100;
            out += record("GEN", 27, {{1, date}, {2, money(gross)}, {4, money(gross - ss - medi - fit)},
                                      {5, money(gross)}, {6, money(ss)}, {7, money(gross)}, {8, money(medi)},
                                      {9, money(fedWages)}, {10, money(fit)}, {18, money(gross)}, {19, start},
                                      {20, date}, {21, money(ss)}, {22, money(medi)}, {25, "80"}, {26, "80"}});
            out += record("ESI", 17, {{1, "OR"}, {2, date}, {3, "21"}, {4, money(gross)}, {5, money(fedWages)},
                                      {7, money(fedWages * 8 / 100)}, {8, "80"}, {11, start}, {12, date},
                                      {15, "4827150-3"}, {16, "80"}});
            out += record("ESI", 16, {{1, "OR"}, {2, date}, {3, "22"}, {4, money(gross)}, {5, money(gross)},
                                      {7, money(gross * 24 / 1000)}, {8, "80"}, {11, start}, {12, date},
                                      {15, "4827150-3"}});
            out += record("ESI", 16, {{1, "OR"}, {2, date}, {3, "23"}, {4, money(gross)}, {5, money(gross)},
                                      {7, money(gross / 1000)}, {11, start}, {12, date}, {15, "4827150-3"}});
            out += record("ELI", 16, {{1, "OR"}, {2, date}, {3, "24"}, {4, money(gross)}, {5, money(gross)},
                                      {7, money(gross * 8237 / 1000000)}, {11, start}, {12, date}, {15, "4827150-3"}});
            out += record("ESI", 13, {{1, "OR"}, {2, date}, {3, "25"}, {4, money(gross)}, {5, money(gross)},
                                      {7, money(gross * 6 / 100)}, {11, start}, {12, date}});
        }
    }
    return out;
}

QString dataFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("payroll.wqd"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(payrollData(10000)) < 0)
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
