// The set-wide review checks over W-2 sets of 1,000, 5,000 and 10,000 employees (two a page), all
// distinct and clean, so every check reads the whole set: the duplicate checks must stay linear.
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/window/ReviewTestSupport.h"
#include "window/ReviewChecks.h"

#include <QApplication>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Employees 2k and 2k + 1 on page k, each with an SSN and name of their own.
const review_test::Set& w2Set(qint64 employees)
{
    static std::map<qint64, review_test::Set> sets;
    review_test::Set& set = sets[employees];
    if (!set.owned.empty())
        return set;
    bench_support::ensureApplication();
    for (qint64 k = 0; k < employees / 2; ++k) {
        // Names hold no digits: the number in letters.
        const auto letters = [](qint64 n) {
            QString text;
            do
                text.prepend(QLatin1Char(char('a' + n % 26)));
            while ((n /= 26) > 0);
            return text;
        };
        const auto ssn = [](qint64 n) { return QString::number(100000000 + n * 7).insert(5, '-').insert(3, '-'); };
        review_test::Rows rows = review_test::employee(ssn(2 * k), QStringLiteral("Ann") + letters(k), QStringLiteral("Lee"));
        for (auto& [name, values] : rows)
            values.second = values.first;
        rows["SSN*"].second = ssn(2 * k + 1);
        rows["ENameF*"].second = QStringLiteral("Bo") + letters(k);
        set.owned.push_back(review_test::w2Page(rows));
    }
    return set;
}

// The pages' name indexes are made at the first lookup of a page, as after its loading in the
// program; the checks are timed over indexed pages.
ReviewChecks checksOver(const review_test::Set& set)
{
    for (ZPRForm* page : set.pages())
        page->fieldsNamed(QStringLiteral("SSN*"));
    return ReviewChecks({set.pages(), qint64(set.owned.size()), 1, {}, {}});
}

// Times `pass` over the set of the state's size, which is clean; a cold run first pushes the set out
// of the caches, as a review runs after work elsewhere.
template <class Pass>
void timeChecks(benchmark::State& state, bool cold, Pass pass)
{
    const ReviewChecks checks = checksOver(w2Set(state.range(0)));
    platform::ScriptedPresenter presenter;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            bench_support::evictCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(pass(checks));
    }
    if (!presenter.alerts().empty())
        state.SkipWithError(qPrintable(QStringLiteral("the set is not clean: ") + presenter.alertTitles().join(", ")));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

bool duplicateSSNs(const ReviewChecks& checks) { return checks.checkDuplicateSSNs(); }

bool w2Checks(const ReviewChecks& checks)
{
    return checks.checkW2SSNs() && checks.checkW2Addresses() && checks.checkW2StateIDs() && checks.checkW2FICA()
           && checks.checkW2SSRates() && checks.checkW2MedicareRates() && checks.checkW2MedicareWages();
}

void BM_CheckDuplicateSSNs(benchmark::State& state) { timeChecks(state, false, duplicateSSNs); }
BENCHMARK(BM_CheckDuplicateSSNs)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the check's own work costs once its SSNs are at hand: the same table over the same SSNs held
// in one buffer, side by side. Its growth from 1,000 to 10,000 is that of the table leaving the
// caches, with no page read at all.
void BM_CheckDuplicateSSNs_Floor(benchmark::State& state)
{
    std::vector<char16_t> text;
    std::vector<std::pair<qsizetype, qsizetype>> at;   // start and length of each SSN
    for (const ZPRForm* page : w2Set(state.range(0)).pages()) {
        QStringList ssns;
        page->downloadSSNs(ssns);
        for (const QString& ssn : ssns) {
            at.emplace_back(qsizetype(text.size()), ssn.size());
            text.insert(text.end(), ssn.utf16(), ssn.utf16() + ssn.size());
        }
    }
    struct Records { qsizetype first = -1, second = -1; };
    for (auto _ : state) {
        QHash<QStringView, Records> entries;
        entries.reserve(qsizetype(at.size()));
        for (size_t j = 0; j < at.size(); ++j) {
            if (at[j].second == 0)
                continue;
            Records& records = entries[QStringView(text.data() + at[j].first, at[j].second)];
            if (records.first < 0)
                records.first = qsizetype(j);
            else if (records.second < 0)
                records.second = qsizetype(j);
        }
        qsizetype first = -1;
        for (const Records& records : std::as_const(entries))
            if (records.second >= 0 && (first < 0 || records.first < first))
                first = records.first;
        benchmark::DoNotOptimize(first);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckDuplicateSSNs_Floor)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same check as a review makes it: once, over a set that is not in the caches. Repeated over
// the same set, the 1,000-employee set stays in the caches and the larger ones do not.
void BM_CheckDuplicateSSNs_Cold(benchmark::State& state) { timeChecks(state, true, duplicateSSNs); }
BENCHMARK(BM_CheckDuplicateSSNs_Cold)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_W2Checks(benchmark::State& state) { timeChecks(state, false, w2Checks); }
BENCHMARK(BM_W2Checks)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every text of the set measured against its box, as the review's Next Stage does over each
// visible page.
bool fittingTexts(const ReviewChecks& checks) { return checks.checkFittingTexts(); }

void BM_CheckFittingTexts(benchmark::State& state)
{
    // The set's fields get the boxes of a W-2's statement lines, which their texts fit.
    for (ZPRForm* page : w2Set(state.range(0)).pages())
        for (const auto& field : page->returnFormFields())
            field->frameRect = QRectF(24, 100, 262, 12);
    timeChecks(state, false, fittingTexts);
}
BENCHMARK(BM_CheckFittingTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_W2Checks_Cold(benchmark::State& state) { timeChecks(state, true, w2Checks); }
BENCHMARK(BM_W2Checks_Cold)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
