// Amounts on screen and on paper: the value stands the same way in its box on both, and an amount
// box with a cents divider (the 941's line 2, with a decimal gap in its spacing record) has its
// dollars left of the divider and its cents right of it, as on a typed form.
#include "tests/window/PageTestSupport.h"
#include "tests/window/PrintedBoxes.h"

#include "tests/common/TestSupport.h"
#include "window/FormFieldPainter.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>

namespace {

QString fixture(const QString& name)
{
    QFile file(QStringLiteral(TALLISK_FIXTURES "/cents/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The columns and rows holding ink (darker than light grey) of an image.
struct Ink {
    QList<int> columns;
    QRect bounds;
};
Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                if (ink.columns.isEmpty() || ink.columns.back() != x)
                    ink.columns << x;
                ink.bounds |= QRect(x, y, 1, 1);
            }
    return ink;
}

// What the screen shows of a field at zoom 1: its text control, drawn on white.
QImage onScreen(ZPRForm& page, ZPRFormField& field, QRect& where)
{
    QWidget view;
    view.resize(612, 792);
    view.setPalette(QPalette(Qt::white));
    view.show();
    ZPRPageControls controls(&view);
    controls.addToView(page);
    ZPRTextField* text = controls.textField(field);
    EXPECT_TRUE(text);
    if (!text)
        return {};
    where = text->geometry();
    QImage image(text->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    text->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    controls.clearView();
    return image;
}

// What the paper shows of it: the field printed alone onto a page-sized image, 1 pixel a point.
QImage onPaper(ZPRForm& page, ZPRFormField& field)
{
    QImage image(int(page.pageWidthInPoints()), int(page.pageHeightInPoints()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FormFieldPainter fields;
    fields.print(painter, field, page.pageHeightInPoints(), 0);
    return image;
}

TEST(ScreenAndPaper, AValueStandsInItsBoxAlikeOnBoth)
{
    // Left, centred and right-justified; the screen's font is fitted to the box, so only the
    // edge the text is justified to and the middle of its height are compared.
    for (const char* justification : {"1", "2", "3"}) {
        SCOPED_TRACE(justification);
        auto page = window_test::readPage(window_test::textField("Value", 100, 116, 100, 300, {{3, justification}}));
        ZPRFormField& field = *page->formFields.front();
        field.setContents(QStringLiteral("Tobias 4827"), true);
        QRect where;
        const Ink screen = inkOf(onScreen(*page, field, where));
        const Ink paper = inkOf(onPaper(*page, field));
        ASSERT_FALSE(screen.bounds.isEmpty());
        ASSERT_FALSE(paper.bounds.isEmpty());
        const QRectF shown = QRectF(screen.bounds).translated(where.topLeft());
        const QRectF printed(paper.bounds);
        if (QString(justification) == "1")
            EXPECT_NEAR(shown.left(), printed.left(), 1.5);
        else if (QString(justification) == "3")
            EXPECT_NEAR(shown.right(), printed.right(), 1.5);
        else
            EXPECT_NEAR(shown.center().x(), printed.center().x(), 1.5);
        EXPECT_NEAR(shown.center().y(), printed.center().y(), 1.5);
        // Both inside the field's box.
        const QRectF box(field.frameRect.x(), page->pageHeightInPoints() - field.frameRect.bottom(),
                         field.frameRect.width(), field.frameRect.height());
        EXPECT_TRUE(box.contains(printed)) << printed.top() << ".." << printed.bottom();
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(shown)) << shown.top() << ".." << shown.bottom();
    }
}

TEST(CentsDivider, DollarsStandLeftOfTheDividerAndCentsRightOfItOnPaperAndOnScreen)
{
    const auto page = print_test::page(fixture(QStringLiteral("941 line 2.txt")));
    ZPRFormField* wages = window_test::fieldNamed(*page, "Federal Wages");
    ASSERT_TRUE(wages);
    wages->setContents(QStringLiteral("52996.50"), true);
    const double divider = page->formLines.front()->horizontalStartPoint;   // page points

    // On paper, through the print view: every word in its box, none on the divider or the
    // printed decimal point, the dollars before the divider and the cents after it.
    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("cents")));
    printed_boxes::Recorder recorder(service);
    FormFieldPainter fields;
    ZPRFormPrintView view;
    view.setFormSet({page.get()});
    view.setFormCount(1);
    view.setFieldPainter(&fields);
    ASSERT_TRUE(service.run({false, nullptr, {page.get()}}, [&](QPrinter& printer, const ZPRPrintService::SheetPrinted& sheetPrinted) {
        return view.print(printer, sheetPrinted);
    }));
    const printed_boxes::Report report = printed_boxes::check(recorder.jobs);
    EXPECT_EQ(report.values, 7) << report.summary().toStdString();   // the characters print one by one
    EXPECT_TRUE(report.faults.empty()) << report.summary().toStdString();
    // The digits in the field's box, read from left to right, on either side of the divider (the form's own
    // printed decimal point aside).
    ASSERT_EQ(recorder.jobs.size(), 1u);
    const QRectF box = recorder.jobs[0].sheets[0].fields[0].box;
    const double onSheet = divider - view.horizontalOffset();
    QString left, right, across;
    for (const print_test::Word& w : print_test::pdfWords(service.jobs()[0].path)) {
        if (w.text == "." || !box.contains(QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax)).center()))
            continue;
        (w.xMax < onSheet - 1 ? left : w.xMin > onSheet + 1 ? right : across) += w.text;
    }
    EXPECT_EQ(left, "52996");
    EXPECT_EQ(right, "50");
    EXPECT_EQ(across, "");

    // On screen the same: ink on both sides of the divider, none on it.
    QRect where;
    const Ink screen = inkOf(onScreen(*page, *wages, where));
    const int line = int(divider) - where.left();
    ASSERT_FALSE(screen.columns.isEmpty());
    EXPECT_LT(screen.columns.front(), line - 1);
    EXPECT_GT(screen.columns.back(), line + 1);
    for (int column : screen.columns)
        EXPECT_TRUE(column < line - 1 || column > line + 1) << column << " on the divider at " << line;
}

} // namespace
