// The sample form sets opened with the sample payroll data written for them: each file is read
// whole with its set, the payer or company of the data is the window's, and the report period
// follows the page kind of the set (a quarter for the Oregon quarterly, none for W-2 and 1099);
// the W-2 set shows the employees' statements.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(SampleData, EachSampleSetOpensWithItsPayrollData)
{
    const struct {
        const char* form;
        const char* data;
        qint64 quarter;
        bool companyRecord; // the 1099 data names its payer in a payer record instead
    } kSets[] = {
        {"W-2.ydl", "Sample_W-2.wqd", 0, true},
        {"OR_OQ_Form.ydl", "Sample_OR_OQ.wqd", 3, true},
        {"1099-NEC.ydl", "Sample_1099-NEC.wqd", 0, false},
        {"1099-MISC.ydl", "Sample_1099-MISC.wqd", 0, false},
    };
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.data);
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ShellServices::resetShared();
        platform::ScriptedPresenter presenter;
        testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        const QString data = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + set.data;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + set.data, data));

        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/" + set.form, data, false, 0));
        if (set.companyRecord) {
            EXPECT_EQ(window.ein(), "93-4827150");
        }
        qint64 year = 0, quarter = -1, month = -1;
        window.wqdSupport()->getWQDDates(year, quarter, month);
        EXPECT_EQ(year, 2026);
        EXPECT_EQ(quarter, set.quarter);
        EXPECT_EQ(month, 0);
        if (window.formSet().first()->formIsAW2()) {
            // Two statements a page, the employees in file order, each with its state row.
            const ZPRForm& first = *window.formSet().first();
            EXPECT_EQ(first.returnNamedFieldContents(QStringLiteral("ENameL"), 0), "Vega");
            EXPECT_EQ(first.returnNamedFieldContents(QStringLiteral("ENameF"), 1), "Tobias");
            EXPECT_EQ(first.returnNamedFieldContents(QStringLiteral("E1State"), 0), "OR");
            EXPECT_NE(first.returnNamedFieldContents(QStringLiteral("Federal Wages"), 0).value_or(QString()), "");
            EXPECT_EQ(presenter.alerts().size(), 0u);
            // The fifteenth employee opens the eighth W-2 page, added right behind the seventh.
            qsizetype w2Pages = 0;
            for (const ZPRForm* page : window.formSet())
                w2Pages += page->formIsAW2() && page->formContainsMatrix() ? 1 : 0;
            EXPECT_EQ(w2Pages, 8);
            EXPECT_EQ(window.formSet().at(7)->returnNamedFieldContents(QStringLiteral("ENameF"), 0), "Owen");
            EXPECT_EQ(window.formSet().at(7)->returnNamedFieldContents(QStringLiteral("ENameF"), 1), "");
        }
        ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
    }
}
