// The sample 941 set printed from its window's Print item: the visible pages reach the print
// service as one job, and the PDF carries the form's own words and an entered amount.
#include "tests/window/PageTestSupport.h"

#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>
#include <QRegularExpression>

// Sets one amount straight on the field, without typing, then reads the printed PDF back with two
// outside tools: pdftotext for the words and pdfinfo for the page count.
TEST(SampleSetPrint, ThePrintItemPrintsTheVisiblePagesWithTheirValues)
{
    window_test::startWindowTest();
    platform::ScriptedPresenter presenter;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("print"));
    ZPRPdfPrintService service(folder);

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
    ZPRFormField* wages = window_test::fieldNamed(*window.formSet().first(), "SS Wages");
    ASSERT_TRUE(wages);
    wages->setContents(QStringLiteral("2000"), false);

    window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
    // The whole set must arrive as one job, not one per page. The test stops here otherwise, since
    // front() needs an entry.
    ASSERT_EQ(service.jobs().size(), 1u);
    ASSERT_TRUE(service.jobs().front().printed);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {service.jobs().front().path, QStringLiteral("-")});
    // Asserted so that a missing or hanging tool is reported as such and not as a missing title.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Employer's QUARTERLY Federal Tax Return"))) << words.left(400).toStdString();
    // Dollars and cents may be printed apart, so "2000.00", "2000 .00" and "2000 00" all match.
    EXPECT_TRUE(words.contains(QRegularExpression("2000\\s*\\.?\\s*00"))) << words.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {service.jobs().front().path});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The PDF has to hold as many pages as the window counts in its set.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+" + QString::number(window.maxPages()))));
}
