#pragma once
// Real pages for the calculation, rule and keyboard tests: a page read from record lines and made
// ready as the form window makes it, and a small form window that keeps a set of such pages.
#include "form/ZPRForm.h"
#include "form/ZPRFormHost.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace calc_test {

// Reads the lines (after an 11-inch PGP record) into the page, runs its post-load step while it
// is still loading, and ends the loading, as the form window does.
void readReady(ZPRForm& page, const QString& lines);
// A page without a window.
std::unique_ptr<ZPRForm> readyPage(const QString& lines);
// The field of that stored name in the row; the test fails on a missing one.
ZPRFormField& named(ZPRForm& page, const QString& originalTitle, qint64 row = 0);

// A form window that holds pages: set-wide totals and global values go over all of them.
class TestSet : public ZPRFormHost {
public:
    ZPRForm& addPage(const QString& lines, bool visible = true);

    QString handleGlobalAddChangedChain(const QString& name) override { return totals.globalAddText(pages, name); }
    platform::Decimal returnMatrixTotalAllPages(const QString& name) override;
    platform::Decimal returnNonMatrixTotalAllPages(const QString& name) override;
    void globalVariableChanged(const QString& value, const QString& name) override;
    void globalVariableChangedAndWeNeedToReSummarize(const QString& name) override;
    void globalAdditionVariableChanged(const QString& value, const QString& name) override;
    void pageValuesChanged(const ZPRForm& page) override { totals.pageValuesChanged(page); }
    bool formAlreadyExists(const QString&) override { return false; }
    ZPRForm* insertOptionalForm(const QString&, bool) override { return nullptr; }
    void removeOptionalForm(const QString&) override {}

    // Every page calculates, then runs its rules, as the recalculation command does.
    void forceRecalculation();

    QList<ZPRForm*> pages;
    std::vector<std::unique_ptr<ZPRForm>> owned;
    ZPRSetWideTotals totals;
};

} // namespace calc_test
