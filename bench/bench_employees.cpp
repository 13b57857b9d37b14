// The per-check sums of the employee list over 5,000 employees with 26 checks each and three
// state items per check: every employee's GEN sums by value code for the year and each quarter,
// its state-restricted sums, and its ESI sums by item, beside one raw pass that adds the same
// amounts with the same rounding (the floor: the records visited once, no lookups, no dates).
#include "employees/ZPRWQDEmployeeManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int employeeCount = 5000;
constexpr int checkCount = 26;
const char* const items[3] = {"21", "22", "23"};

QStringList padded(QStringList columns, qsizetype count)
{
    while (columns.size() < count)
        columns.append(QString());
    return columns;
}

// Items named by unique id have no payroll item here, so every record's tax type is "": the sums
// ask by state instead of item to keep every record in play.
const ZPRWQDEmployeeManager& employees()
{
    static const auto list = [] {
        auto made = std::make_unique<ZPRWQDEmployeeManager>();
        for (int e = 0; e < employeeCount; ++e) {
            made->initWithLineParts(padded({"EMP", "Marisol", "A", "Vega", "", QString::number(541000000 + e),
                                            "", "", "", "", "OR"}, 66), false, nullptr, nullptr);
            for (int c = 0; c < checkCount; ++c) {
                const QString date = QStringLiteral("%1/%2/2026").arg(1 + c / 3 % 12, 2, 10, QChar('0')).arg(10 + c % 18);
                made->genWithLineParts(padded({"GEN", date, "2600.00", "", "1987.45", "2600.00", "161.20", "2600.00",
                                               "37.70", "2444.00", "219.96"}, 27));
                for (int i = 0; i < 3; ++i)
                    made->esiWithLineParts(padded({"ESI", i == 2 ? "WA" : "OR", date, items[i], "2600.00", "2444.00",
                                                   "", "171.08", "80"}, 18));
            }
        }
        return made;
    }();
    return *list;
}

const ZPRDateObject periods[5] = {
    ZPRDateObject().initWithDate(0, 0, 0, 2026, std::nullopt, std::nullopt),
    ZPRDateObject().initWithDate(0, 0, 1, 2026, std::nullopt, std::nullopt),
    ZPRDateObject().initWithDate(0, 0, 2, 2026, std::nullopt, std::nullopt),
    ZPRDateObject().initWithDate(0, 0, 3, 2026, std::nullopt, std::nullopt),
    ZPRDateObject().initWithDate(0, 0, 4, 2026, std::nullopt, std::nullopt),
};

// Per employee: GEN codes 1, 4, 6, 8, 14 over the five periods, by state and avoiding it; ESI
// codes 2 and 4 over the five periods for the two states; the ESI rate of the year.
void perCheckSums(benchmark::State& state)
{
    const ZPRWQDEmployeeManager& list = employees();
    for (auto _ : state) {
        platform::Decimal total;
        for (const auto& employee : list.employees()) {
            for (const ZPRDateObject& period : periods) {
                for (qint32 code : {1, 4, 6, 8, 14})
                    total += employee->genManager.returnGENValue(code, period);
                total += employee->genManager.returnGENValue(1, period, "or");
                total += employee->genManager.returnGENValueAvoidState(1, period, "OR", true);
                for (const char* st : {"OR", "WA"})
                    for (qint32 code : {2, 4})
                        total += employee->esiManager.returnESIValue(code, "", period, st);
            }
            total += employee->esiManager.returnESIValue(10, "", periods[0]);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["sums"] = double(employeeCount) * (5 * (5 + 2 + 4) + 1);
}

// The floor: each amount those sums read, added once per sum with the same rounding, straight
// from the records.
void rawPass(benchmark::State& state)
{
    const ZPRWQDEmployeeManager& list = employees();
    for (auto _ : state) {
        platform::Decimal total;
        for (const auto& employee : list.employees()) {
            for (int p = 0; p < 5; ++p) {
                for (const ZPRWQDGEN& check : employee->genManager.genItems())
                    for (qint32 code : {1, 4, 6, 8, 14, 1, 1})
                        total = wqd::addRounded(total, check.returnGENValue(code));
                for (const ZPRWQDESI& record : employee->esiManager.items())
                    for (qint32 code : {2, 4})
                        total = wqd::addRounded(total, record.returnValue(code));
            }
            for (const ZPRWQDESI& record : employee->esiManager.items())
                total = wqd::addRounded(total, record.returnValue(1) + record.returnValue(5));
        }
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(perCheckSums)->Unit(benchmark::kMillisecond);
BENCHMARK(rawPass)->Unit(benchmark::kMillisecond);
