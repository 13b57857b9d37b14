/*
 * Builds real pages from record lines and lets TestSet act as the window behind them. A page calls
 * back through its window controller; TestSet answers by going over its page list, either asking
 * the shared totals object or handing a value to each page in turn. Pages are owned separately
 * from that list, so the plain pointers stay good while the set lives.
 */
#include "tests/field/CalcTestSupport.h"

#include "form/FormDefinitionText.h"

#include <gtest/gtest.h>

namespace calc_test {

void readReady(ZPRForm& page, const QString& lines)
{
    FormDefinitionText::read(page, QStringLiteral("PGP\t8.50\t11.00\t72\t72\t1\n") + lines);
    page.handlePostFormLoad();
    page.setLoading(false);
}

std::unique_ptr<ZPRForm> readyPage(const QString& lines)
{
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    readReady(*page, lines);
    return page;
}

ZPRFormField& named(ZPRForm& page, const QString& originalTitle, qint64 row)
{
    for (const auto& field : page.formFields)
        if (field->originalTitle == originalTitle && field->matrixIndex == row)
            return *field;
    ADD_FAILURE() << "no field " << originalTitle.toStdString() << " in row " << row;
    // ADD_FAILURE records the failure but lets the test run on, so the caller still needs a field
    // that outlives this call. All misses share this one, and what is written to it stays.
    static ZPRFormField none;
    return none;
}

ZPRForm& TestSet::addPage(const QString& lines, bool visible)
{
    owned.push_back(std::make_unique<ZPRForm>());
    ZPRForm& page = *owned.back();
    page.setWindowController(this);
    page.initFormVariables(this);
    readReady(page, lines);
    page.setIsVisible(visible);
    // Joins the list last: totals asked for or global values sent while the lines are read reach
    // only earlier pages.
    pages.append(&page);
    return page;
}

platform::Decimal TestSet::returnMatrixTotalAllPages(const QString& name)
{
    return totals.total(pages, ZPRSetWideTotals::Kind::Matrix, name);
}

platform::Decimal TestSet::returnNonMatrixTotalAllPages(const QString& name)
{
    return totals.total(pages, ZPRSetWideTotals::Kind::Plain, name);
}

void TestSet::globalVariableChanged(const QString& value, const QString& name)
{
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (pages[i]->passGlobalVariable(value, name))
            pages[i]->runFormRules();
}

void TestSet::globalVariableChangedAndWeNeedToReSummarize(const QString& name)
{
    for (ZPRForm* page : pages)
        page->globalVariableChangedReSummarize(name);
}

void TestSet::globalAdditionVariableChanged(const QString& value, const QString& name)
{
    for (ZPRForm* page : pages)
        page->passGlobalAddedVariable(value, name);
}

void TestSet::forceRecalculation()
{
    // Two passes, so that rules on the first page already see calculated values on the last.
    for (ZPRForm* page : pages)
        page->calculateForm(true);
    for (ZPRForm* page : pages)
        page->runFormRules();
}

} // namespace calc_test
