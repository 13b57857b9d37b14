// The employee fill of a W-2 set: 1,000, 5,000 and 10,000 employees with 26 checks each (a state
// withholding line per check) put onto W-2 pages of two statements, every further page read as
// the window reads a further page of a file it has read (the file's records split once and kept,
// each page read from them and set up after loading), beside the reading of as many pages alone
// and one raw pass that adds the amounts the rows show straight from the records (the floor: no
// lookups, no dates, no pages), and the fill with its pages read before the clock runs (the
// fill's own work).
#include "employees/ZPRWQDEmployeeManager.h"
#include "form/FormDefinitionText.h"
#include "form/FormRecords.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"
#include "platform/Files.h"

#include "bench/BenchSupport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int checkCount = 26;

QStringList padded(QStringList columns, qsizetype count)
{
    while (columns.size() < count)
        columns.append(QString());
    return columns;
}

// A W-2 page: the statement's fields in two rows, the company fields once.
QString w2PageText()
{
    static const char* const rowFields[] = {
        "SSN*", "ENameF*", "MI*", "ENameL*", "Name Suffix*", "EAddress1*", "EAddress2*", "ECity*", "EState*",
        "EZip*[xxxxx00000]", "EmployeeID*", "Federal Wages*", "Federal Withheld*", "SS Wages*", "SS Withheld*",
        "Medi Wages*", "Medi Withheld*", "SS Tips*", "Allocated Tips*", "Dependent Care Benefits*",
        "Nonqualified Plans*", "12a1*", "12a2*", "12b1*", "12b2*", "12c1*", "12c2*", "12d1*", "12d2*",
        "CB_Statutory_Employee*", "CB_RetirementPlan*", "CB_3rdSickPay*", "14a1*", "14a2*", "14b1*", "14b2*",
        "14c1*", "14c2*", "E1State*", "E2State*", "E1StateID*", "E2StateID*", "E1StateWages*", "E2StateWages*",
        "E1StateWithheld*", "E2StateWithheld*", "E1LocalWages*", "E2LocalWages*", "E1LocalWithheld*",
        "E2LocalWithheld*", "E1Local*", "E2Local*", "Employment Code*"};
    QStringList names;
    for (const char* name : rowFields)
        names.append(QString::fromLatin1(name));
    return bench_support::w2PageText(names, QLatin1Char('\n'));
}

// Reads every added page from the records of the one text, split once, as the window reads a
// further page of a file it keeps the records of.
class Host : public ZPRWQDFormSetHost {
public:
    explicit Host(ZPRFormArray& pages) : m_pages(pages) {}
    void calculateForm(ZPRForm&, bool) override {}
    ZPRForm* insertFormFile(const QString& path, qint64 insertAfter) override
    {
        ZPRForm* page = m_ready.empty() ? make(path) : m_ready.back();
        if (!m_ready.empty())
            m_ready.pop_back();
        m_pages.insert(insertAfter >= 0 ? std::min<qsizetype>(insertAfter + 1, m_pages.size()) : m_pages.size(), page);
        return page;
    }
    ZPRForm* returnFormAt(qint64 position) const override { return m_pages.value(position); }
    ZPRForm* make(const QString& path)
    {
        static const FormRecords records(w2PageText(), FormRecords::LineEnds::Any);
        auto page = std::make_unique<ZPRForm>();
        page->setPathToForm(path);
        page->initFormVariables(nullptr);
        FormDefinitionText::readRecords(*page, records);
        page->handlePostFormLoad();
        page->setLoading(false);
        m_owned.push_back(std::move(page));
        return m_owned.back().get();
    }

    // Pages read ahead, handed out by insertFormFile before any is read anew.
    void readAhead(int count)
    {
        for (int i = 0; i < count; ++i)
            m_ready.push_back(make(QStringLiteral("W-2.ydl")));
    }

private:
    ZPRFormArray& m_pages;
    std::vector<ZPRForm*> m_ready;
    std::vector<std::unique_ptr<ZPRForm>> m_owned;
};

// The read behind the list: its report period and one payroll item, OR withholding.
struct Read {
    Read()
    {
        const QString path = folder.filePath(QStringLiteral("data.wqd"));
        platform::writeFileAtomically(path, "VER\t3.02\r\nDAT\t2026\t0\t0\t01/01/2026\t12/31/2026\r\n"
                                            "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t4827150-3\r\n");
        QString ein;
        ZPRFormArray none;
        reader.readWQD(path, none, nullptr, nullptr, ein);
        ZPRWQDPIMCode& item = *reader.pimCodeManager()->returnPIMItemForUniqueIdentifier(21, 0);
        item.taxCategory = 4;
        item.taxType = 2;
    }
    QTemporaryDir folder;
    ZPRWQDSupport reader;
};

Read& read()
{
    static Read* made = new Read;
    return *made;
}

const ZPRWQDEmployeeManager& employees(int count)
{
    static std::map<int, std::unique_ptr<ZPRWQDEmployeeManager>> lists;
    auto& list = lists[count];
    if (!list) {
        list = std::make_unique<ZPRWQDEmployeeManager>();
        list->setPimCodeManager(read().reader.pimCodeManager());
        list->setWQDManager(&read().reader);
        list->setFormDate(&read().reader.dateObject());
        for (int e = 0; e < count; ++e) {
            list->initWithLineParts(padded({"EMP", "Marisol", "A", "Vega", "", QString::number(541000000 + e),
                                             "2814 SE Division St", "Portland", "", "", "OR", "97202"}, 66),
                                    false, nullptr, nullptr);
            for (int c = 0; c < checkCount; ++c) {
                const QString date = QStringLiteral("%1/%2/2026").arg(1 + c / 3 % 12, 2, 10, QChar('0')).arg(10 + c % 18);
                list->genWithLineParts(padded({"GEN", date, "2600.00", "", "1987.45", "2600.00", "161.20", "2600.00",
                                               "37.70", "2444.00", "219.96"}, 27));
                list->esiWithLineParts(padded({"ESI", "OR", date, "21", "2600.00", "2444.00", "", "171.08", "80"}, 18));
            }
        }
    }
    return *list;
}

void fill(benchmark::State& state, bool pagesReadAhead)
{
    bench_support::ensureApplication();
    const int count = int(state.range(0));
    auto& list = const_cast<ZPRWQDEmployeeManager&>(employees(count));
    ZPRWQDSupport& reader = read().reader;
    for (auto _ : state) {
        state.PauseTiming();
        ZPRFormArray pages;
        auto host = std::make_unique<Host>(pages);
        pages.append(host->make(QStringLiteral("W-2.ydl")));
        if (pagesReadAhead)
            host->readAhead(count / 2);
        reader.setWindowController(host.get());
        reader.setFormSet(&pages);
        state.ResumeTiming();
        list.fillEmployeeRows(reader.dateObject(), pages);
        benchmark::DoNotOptimize(pages.size());
        state.PauseTiming();
        state.counters["pages"] = double(pages.size());
        reader.setFormSet(nullptr);
        reader.setWindowController(nullptr);
        host.reset();
        state.ResumeTiming();
    }
    state.counters["employees"] = count;
}

void w2Fill(benchmark::State& state) { fill(state, false); }

// The fill's own work: the same fill with every page it adds read before the clock runs.
void w2FillPagesReady(benchmark::State& state) { fill(state, true); }

// The pages alone: as many W-2 pages read from the text as the fill adds (two statements a
// page), to tell the fill's own work from the reading of its pages.
void w2PageReads(benchmark::State& state)
{
    bench_support::ensureApplication();
    const int pagesNeeded = int(state.range(0)) / 2;
    for (auto _ : state) {
        ZPRFormArray pages;
        auto host = std::make_unique<Host>(pages);
        for (int i = 0; i < pagesNeeded; ++i)
            pages.append(host->make(QStringLiteral("W-2.ydl")));
        benchmark::DoNotOptimize(pages.size());
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}

// The floor: each amount of a W-2 row added once from the records, with the same rounding.
void w2RawPass(benchmark::State& state)
{
    const ZPRWQDEmployeeManager& list = employees(int(state.range(0)));
    for (auto _ : state) {
        platform::Decimal total;
        for (const auto& employee : list.employees()) {
            for (const ZPRWQDGEN& check : employee->genManager.genItems())
                for (qint32 code : {1, 2, 4, 5, 6, 8, 9, 12, 13, 14})
                    total = wqd::addRounded(total, check.returnGENValue(code));
            for (const ZPRWQDESI& record : employee->esiManager.items())
                for (qint32 code : {2, 3, 4, 5, 6, 7})
                    total = wqd::addRounded(total, record.returnValue(code));
        }
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(w2Fill)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(w2FillPagesReady)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(w2PageReads)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(w2RawPass)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
