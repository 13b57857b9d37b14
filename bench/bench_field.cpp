// Calculation: one pass over a large page (about 300 fields, four 20-row matrix columns), and a
// recalculation of whole sets of 50 to 500 pages (and 5,000 with the window's offers) whose set-wide sums every page asks for. The set
// runs with the window's kept totals (ZPRSetWideTotals: each page is counted when it changed) and
// with every total summed over every page at every request, as a window without them would; each
// with the window offering every page's new total to the pages that can take it, as the window
// does (ZPRGlobalOffers, second argument 1), and without (0), which leaves the totals alone. Times per page show how each grows with the size of the set.
#include "base/BundledFonts.h"
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"
#include "form/ZPRFormHost.h"

#include <QGuiApplication>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Place { int top, left; };

QString fld(const QString& name, int allow, int type, Place at, const QString& extra = {})
{
    QStringList c(79);
    c[0] = "FLD";
    c[1] = name;
    c[2] = QString::number(allow);
    c[5] = "10";
    c[15] = QString::number(type);
    c[18] = QString::number(at.top);
    c[19] = QString::number(at.top + 10);
    c[20] = QString::number(at.left);
    c[21] = QString::number(at.left + 60);
    c[35] = "Helvetica";
    c[36] = allow == 2 || allow == 3 ? "2" : "";
    QString line = c.join('\t');
    // "col=value" pairs after the usual columns.
    for (const QString& pair : extra.split(' ', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        QStringList columns = line.split('\t');
        columns[kv[0].toInt()] = kv[1];
        line = columns.join('\t');
    }
    return line;
}

QString afs(const QStringList& names) { return "AFS\t" + names.join('\t'); }

// Four matrix columns of 20 rows (wages, tips, tax at a constant, row total) and 220 plain
// fields: entries with a sum, a difference, a product and a quotient over each group of them,
// plus texts, combined and separated fields.
QString largePage()
{
    QStringList lines = {"PGP\t8.5\t30\t72\t72\t1"};
    const QString rows = "22=20 23=14";
    lines << fld("Wages*", 2, 1, {60, 20}, rows) << fld("Tips*", 2, 1, {60, 90}, rows)
          << fld("Tax*", 2, 7, {60, 160}, rows + " 16=62") << afs({"Wages*"})
          << fld("RowTotal*", 2, 5, {60, 230}, rows) << afs({"Wages*", "Tips*"});
    lines << fld("Wages Total", 2, 5, {360, 20}) << afs({"Wages*"}) << fld("Row Totals", 2, 5, {360, 90}) << afs({"RowTotal*"});
    int top = 400;
    for (int group = 0; group < 20; ++group, top += 70) {
        const QString g = QString::number(group);
        QStringList entries;
        for (int i = 0; i < 6; ++i) {
            entries << "E" + g + "_" + QString::number(i);
            lines << fld(entries.last(), 2, 1, {top, 20 + 70 * i});
        }
        lines << fld("Sum" + g, 2, 5, {top + 14, 20}) << afs(entries);
        lines << fld("Diff" + g, 2, 6, {top + 14, 90}) << afs(entries);
        lines << fld("Prod" + g, 2, 7, {top + 14, 160}) << afs({entries[0], entries[1]});
        lines << fld("Quot" + g, 2, 8, {top + 14, 230}) << afs({"Sum" + g, entries[2]});
        lines << fld("Name" + g, 1, 1, {top + 28, 20}) << fld("City" + g, 1, 1, {top + 28, 90});
        lines << fld("Label" + g, 1, 16, {top + 28, 160}) << "CMB\tName" + g + "\tCity" + g;
        lines << fld("Code" + g, 1, 15, {top + 42, 20}, "50=1") << afs({"Box" + g + "a", "Box" + g + "b"});
        lines << fld("Box" + g + "a", 1, 1, {top + 42, 90}) << fld("Box" + g + "b", 1, 1, {top + 42, 160});
    }
    return lines.join('\n');
}

void fillLargePage(ZPRForm& page)
{
    for (const auto& field : page.formFields)
        if (field->fieldType == c_FieldType_Plain)
            field->setContents(field->allow() == 2 ? QString::number(field->fieldCounter * 7 + field->matrixIndex) + ".25"
                                                 : QStringLiteral("Text"),
                               false);
}

std::unique_ptr<ZPRForm> readPage(const QString& text, ZPRFormHost* host)
{
    auto page = std::make_unique<ZPRForm>();
    page->setWindowController(host);
    page->initFormVariables(host);
    FormDefinitionText::read(*page, text);
    page->handlePostFormLoad();
    page->setLoading(false);
    page->setIsVisible(true);
    return page;
}

void BM_CalculationPass(benchmark::State& state)
{
    bench_support::ensureApplication();
    auto page = readPage(largePage(), nullptr);
    fillLargePage(*page);
    for (auto _ : state)
        page->calculateForm(false);
    state.SetLabel(QStringLiteral("%1 fields").arg(page->formFields.size()).toStdString());
}
BENCHMARK(BM_CalculationPass)->Unit(benchmark::kMicrosecond);

// A continuation page of an employee list: ten matrix rows, the page's total, and two set-wide
// sums (one of the page totals, one of a matrix column) that every page shows.
QString setPage()
{
    const QString rows = "22=10 23=14";
    return QStringList{"PGP\t8.5\t11\t72\t72\t1",
                       fld("Total UI Wages", 2, 5, {20, 20}, "13=1"), afs({"Page Total Subject Wages"}),
                       fld("All Tips", 2, 5, {20, 200}, "13=1"), afs({"Tips*"}),
                       fld("Employer", 1, 1, {40, 20}),
                       fld("SSN*", 1, 1, {60, 20}, rows), fld("Wages*", 2, 1, {60, 120}, rows),
                       fld("Tips*", 2, 1, {60, 220}, rows),
                       fld("Page Total Subject Wages", 2, 5, {220, 20}), afs({"Wages*"})}
        .join('\n');
}

// The form window's side as far as the calculation needs it.
class BenchSet : public ZPRFormHost {
public:
    BenchSet(int pageCount, bool keptTotals, bool offerToEveryPage) : m_keptTotals(keptTotals), m_offer(offerToEveryPage)
    {
        const QString text = setPage();
        for (int i = 0; i < pageCount; ++i) {
            m_owned.push_back(readPage(text, this));
            m_pages.append(m_owned.back().get());
            for (const auto& field : m_pages.back()->formFields)
                if (field->fieldType == c_FieldType_Plain && field->allow() == 2)
                    field->setContents(QString::number(1000 + i) + ".50", false);
        }
    }
    void recalculate()
    {
        for (ZPRForm* page : m_pages)
            page->calculateForm(true);
        for (ZPRForm* page : m_pages)
            page->runFormRules();
    }

    QString handleGlobalAddChangedChain(const QString& name) override
    {
        return m_keptTotals ? m_totals.globalAddText(m_pages, name) : sumOver(ZPRSetWideTotals::Kind::GlobalAdd, name).toFixed(2);
    }
    platform::Decimal returnMatrixTotalAllPages(const QString& name) override { return total(ZPRSetWideTotals::Kind::Matrix, name); }
    platform::Decimal returnNonMatrixTotalAllPages(const QString& name) override { return total(ZPRSetWideTotals::Kind::Plain, name); }
    void globalVariableChanged(const QString& value, const QString& name) override
    {
        if (!m_offer)
            return;
        m_offers.offer(m_pages, ZPRGlobalOffers::Kind::Takes, name, [&](ZPRForm& page) {
            if (page.passGlobalVariable(value, name))
                page.runFormRules();
        });
    }
    void globalVariableChangedAndWeNeedToReSummarize(const QString& name) override
    {
        for (ZPRForm* page : m_pages)
            page->globalVariableChangedReSummarize(name);
    }
    void globalAdditionVariableChanged(const QString& value, const QString& name) override
    {
        m_offers.offer(m_pages, ZPRGlobalOffers::Kind::Named, name,
                       [&](ZPRForm& page) { page.passGlobalAddedVariable(value, name); });
    }
    void pageValuesChanged(const ZPRForm& page) override { m_totals.pageValuesChanged(page); }
    bool formAlreadyExists(const QString&) override { return false; }
    ZPRForm* insertOptionalForm(const QString&, bool) override { return nullptr; }
    void removeOptionalForm(const QString&) override {}

private:
    platform::Decimal total(ZPRSetWideTotals::Kind kind, const QString& name)
    {
        return m_keptTotals ? m_totals.total(m_pages, kind, name) : sumOver(kind, name);
    }
    platform::Decimal sumOver(ZPRSetWideTotals::Kind kind, const QString& name) const
    {
        platform::Decimal sum;
        for (const ZPRForm* page : m_pages)
            sum += kind == ZPRSetWideTotals::Kind::Matrix ? page->returnMatrixTotal(name)
                   : kind == ZPRSetWideTotals::Kind::Plain ? page->returnValue(name)
                                                           : page->handleGlobalAddChanged(name);
        return sum;
    }

    bool m_keptTotals;
    bool m_offer;
    QList<ZPRForm*> m_pages;
    std::vector<std::unique_ptr<ZPRForm>> m_owned;
    ZPRSetWideTotals m_totals;
    ZPRGlobalOffers m_offers;
};

void setRecalculation(benchmark::State& state, bool keptTotals)
{
    bench_support::ensureApplication();
    const int pages = int(state.range(0));
    BenchSet set(pages, keptTotals, state.range(1) != 0);
    set.recalculate();
    for (auto _ : state)
        set.recalculate();
    state.counters["per_page"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate
                                                                       | benchmark::Counter::kInvert);
}

void BM_SetRecalculation_KeptTotals(benchmark::State& state) { setRecalculation(state, true); }
void BM_SetRecalculation_EveryPageSummed(benchmark::State& state) { setRecalculation(state, false); }
BENCHMARK(BM_SetRecalculation_KeptTotals)
    ->ArgsProduct({{50, 100, 250, 500}, {0, 1}})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetRecalculation_EveryPageSummed)->ArgsProduct({{50, 100, 250, 500}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
