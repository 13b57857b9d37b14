// Fields in a printout: check boxes by their print mode, texts at their place (read back from a
// PDF), character-spaced and decimal-gap drawing one character at a time, option pickers by
// their value, and the fields that never print.
#include "tests/window/PageTestSupport.h"
#include "tests/common/TestSupport.h"
#include "window/FormFieldPainter.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace {

using window_test::fieldNamed;
using window_test::readPage;
using window_test::textField;

// Page coordinates have y up and images y down, so a point at page height y lies in row 792 - y.
constexpr float kPageHeight = 792;

// Keeps every text the painter draws, with its place (page coordinates, y up) and font.
class RecordingPainter : public FormFieldPainter {
public:
    // One call of drawText: a whole line for plain text, a single character for spaced text.
    struct Drawn {
        QString text;
        QPointF at;
        QFont font;
    };
    QList<Drawn> drawn;

    // The texts in the order they were drawn, which for text set from the right is last character
    // first.
    QStringList texts() const
    {
        QStringList list;
        for (const Drawn& d : drawn)
            list << d.text;
        return list;
    }
    QList<double> xs() const
    {
        QList<double> list;
        for (const Drawn& d : drawn)
            list << d.at.x();
        return list;
    }

protected:
    // Records the call and then lets the base class draw, so one printout can be checked both by
    // its calls and by its pixels.
    void drawText(QPainter& painter, QPointF at, const QString& text, const TextAttributes& attributes) override
    {
        drawn.append({text, at, attributes.font});
        FormFieldPainter::drawText(painter, at, text, attributes);
    }
};

// Prints one field onto a white page of 1 pixel a point. The recorder is not cleared, so printing
// several fields with the same one gathers their texts in one list.
QImage printed(const ZPRFormField& field, RecordingPainter& painter)
{
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.print(p, field, kPageHeight, 0);
    return image;
}

// Takes image coordinates, y down, and cuts them to the pixel holding the point. The limit of 100
// is stricter than the 200 used for ink, so the pale edge of a stroke does not pass as dark.
bool dark(const QImage& image, double x, double y) { return qGray(image.pixel(int(x), int(y))) < 100; }

// The smallest rectangle of pixels holding every one darker than light grey.
QRect inkBounds(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores; an image without ink gives back that null
    // rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Uses the same limit as inkBounds, so a count of 0 and an empty rectangle mean the same blank
// page.
int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 200;
    return count;
}

// Columns 18 to 21 are the edges, giving a square of 12 points at (100, 100), and column 36 is the
// print mode under test.
QString checkBox(int printMode)
{
    return window_test::fld({{1, "Box"}, {2, "1"}, {3, "2"}, {5, "10"}, {15, "3"}, {18, "100"}, {19, "112"},
                             {20, "100"}, {21, "112"}, {35, "Courier"}, {36, QString::number(printMode)}});
}

TEST(FieldPrint, ACheckedBoxPrintsByItsModeAndAnEmptyOneNothing)
{
    // Modes 0, 1 and 3 draw a character, 2 a cross, 4 an oval and 5 nothing even when checked.
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        auto page = readPage(checkBox(mode));
        ZPRFormField& box = *page->formFields.front();
        RecordingPainter empty;
        // The box is printed unchecked first, so the ink found later can only come from the mark.
        EXPECT_EQ(darkPixels(printed(box, empty)), 0);
        EXPECT_TRUE(empty.drawn.isEmpty());

        box.changeControlSetting(true);
        RecordingPainter painter;
        const QImage image = printed(box, painter);
        const double size = double(box.bottom - box.top);
        const QRectF frame = box.frameRect;
        // Every mark stands inside its square, in the middle of it, as the screen's check box shows it.
        const QRect ink = inkBounds(image);
        // The frame turned into image coordinates. With y up, QRectF's bottom() is the upper edge
        // on the page, so the square's top is 792 - 112 = 680.
        const QRectF square(frame.x(), kPageHeight - frame.bottom(), frame.width(), frame.height());
        // Mode 5 leaves no ink, so it has no bounds to compare.
        if (mode <= 4) {
            EXPECT_TRUE(square.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(ink)))
                << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " in " << square.x() << ","
                << square.y() << " " << square.width() << "x" << square.height();
            EXPECT_NEAR(QRectF(ink).center().x(), square.center().x(), 1.5);
            EXPECT_NEAR(QRectF(ink).center().y(), square.center().y(), 1.5);
        }
        if (mode == 0 || mode == 1 || mode == 3) {
            ASSERT_EQ(painter.drawn.size(), 1);
            const auto& mark = painter.drawn.front();
            EXPECT_EQ(mark.text, mode == 3 ? QString(QChar(0x221A)) : QStringLiteral("X"));
            // Mode 1 takes Helvetica; the other two take Courier New, although the record names
            // Courier.
            const QString family = mode == 1 ? "Helvetica" : "Courier New";
            EXPECT_EQ(mark.font.family(), ZPRFormField::fieldFont(family, size).family());
            // The mark is sized by the square, top less bottom, which is 12 here.
            EXPECT_EQ(mark.font.pixelSize(), 12);
            EXPECT_GT(darkPixels(image), 10);
        } else if (mode == 2) {
            EXPECT_TRUE(painter.drawn.isEmpty());
            // Two strokes corner to corner.
            EXPECT_TRUE(dark(image, square.center().x(), square.center().y()));
            EXPECT_TRUE(dark(image, square.left() + 2, square.top() + 2));
            EXPECT_TRUE(dark(image, square.right() - 2, square.top() + 2));
            // Between the two strokes the paper stays white, which tells a cross from a filled
            // square.
            EXPECT_FALSE(dark(image, square.center().x(), square.top() + 1));
        } else if (mode == 4) {
            EXPECT_TRUE(painter.drawn.isEmpty());
            // A filled oval of the square's size.
            EXPECT_TRUE(dark(image, square.center().x(), square.center().y()));
            // The corner stays white, which tells the oval from a filled square.
            EXPECT_FALSE(dark(image, square.left() + 0.5, square.top() + 0.5));
            EXPECT_EQ(ink.width(), qRound(square.width()));
        } else {
            EXPECT_EQ(darkPixels(image), 0);
        }
    }
}

TEST(FieldPrint, TextsStandInTheirBoxTwoPointsFromTheirSideAndCentredOnItsHeight)
{
    // Both boxes run from 100 to 300 across. Amount is right-justified by column 3, so the two
    // fields test the two sides.
    auto page = readPage(textField("Name", 100, 114, 100, 300) + "\n"
                         + textField("Amount", 130, 144, 100, 300, {{2, "2"}, {3, "3"}, {36, "2"}}));
    ZPRFormField& name = *fieldNamed(*page, "Name");
    ZPRFormField& amount = *fieldNamed(*page, "Amount");
    name.setContents("Hello World", true);
    amount.setContents("1234.50", true);

    RecordingPainter painter;
    printed(name, painter);
    printed(amount, painter);
    ASSERT_EQ(painter.drawn.size(), 2);
    // The expected places are worked out from the font the fields print in, so they hold whatever
    // font the machine supplies for Courier.
    const QFontMetricsF metrics(ZPRFormField::fieldFont("Courier", 10));
    // The line's corner (y up): centred on the box's height.
    const QRectF frame = name.frameRect;
    EXPECT_EQ(painter.drawn[0].at.x(), frame.left() + 2);
    // The recorded point is the lower left corner of the line, so adding half the line's height
    // must give the middle of the box.
    EXPECT_NEAR(painter.drawn[0].at.y() + metrics.height() / 2, frame.center().y(), 1e-9);
    EXPECT_EQ(painter.texts(), (QStringList{"Hello World", "1234.50"}));
    // The right edge less 2 points less the text's own width: the line starts at 298 minus that
    // width.
    EXPECT_NEAR(painter.drawn[1].at.x(), amount.frameRect.right() - 2 - metrics.horizontalAdvance("1234.50"), 1e-9);

    // The same page printed to PDF: the words lie where the page asks.
    const QString pdf = testing_support::makeTempFolder("pdf") + "/fields.pdf";
    {
        // The painter and the writer live in this block only: both must be destroyed, and the file
        // thereby finished, before pdftotext reads it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
        writer.setPageMargins({});
        // At 72 dots an inch one unit is one point, and without margins the origin is the page's
        // corner, so the same coordinates serve as for the image.
        writer.setResolution(72);
        QPainter p(&writer);
        FormFieldPainter fields;
        fields.print(p, name, kPageHeight, 0);
        fields.print(p, amount, kPageHeight, 0);
    }
    QProcess pdftotext;
    // With -bbox the tool gives the box of each single word, and "-" sends the result to standard
    // output.
    pdftotext.start("pdftotext", {"-bbox", pdf, "-"});
    // Also fails when pdftotext is not installed, as the process then never starts.
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Finds a word's box, measured from the top of the page. The text is escaped, so the point in
    // "1234.50" matches only a point. Without a match the captures are empty and turn into zeros,
    // and the failure shows the whole output.
    const auto word = [&](const QString& text) {
        const QRegularExpression pattern(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"
                                         + QRegularExpression::escape(text) + "</word>");
        const auto match = pattern.match(boxes);
        EXPECT_TRUE(match.hasMatch()) << boxes.toStdString();
        return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                      QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
    };
    // "Hello World" is two words to pdftotext; the first one is enough to find the left edge.
    const QRectF hello = word("Hello"), sum = word("1234.50");
    EXPECT_NEAR(hello.left(), name.left() + 2, 0.5);
    EXPECT_NEAR(sum.right(), amount.right() - 2, 1.0);
    // Inside the box (y down from the top), the line's middle on the box's.
    for (const auto& [word, field] : {std::pair{hello, &name}, std::pair{sum, &amount}}) {
        // For Name the box's top is 792 - 114 = 678, counted from the top of the page as pdftotext
        // does.
        const QRectF box(field->frameRect.x(), kPageHeight - field->frameRect.bottom(), field->frameRect.width(),
                         field->frameRect.height());
        EXPECT_TRUE(box.contains(word)) << word.top() << ".." << word.bottom() << " in " << box.top() << ".." << box.bottom();
        EXPECT_NEAR(word.center().y(), box.center().y(), 1.5);
    }
}

// A field of character-spaced Courier with the SPC record's columns (use spacing, from the right,
// pixels between less 3, replace ".", gap, all punctuation). Each character's x is the start x
// plus points plus character widths.
struct SpacedCase {
    const char* name;
    // "1" is left and "3" right. Together with the spacing record it decides which end the drawing
    // starts from.
    QString justification;
    QStringList spc;
    QString text;
    // In drawing order, with characters that leave only a gap missing from the list.
    QStringList expectedTexts;
    QList<std::pair<double, double>> offsets;   // points, character widths
};

TEST(FieldPrint, SpacedTextGoesOneCharacterPerBox)
{
    // The step is the third column plus 8: 2 gives 10 points, and -8 gives 0, where each character
    // advances by its own width instead. In "12-34" the dash is not drawn but adds the gap of 6,
    // so "3" stands at 10 + 10 + 6 = 26. In the decimal gap case the characters keep their own
    // widths, and "2" and "1" move 6 points further left to make room for the point.
    const QList<SpacedCase> cases = {
        {"right to left", "3", {"1", "0", "2", "0", "6", "0"}, "123", {"3", "2", "1"}, {{0, -1}, {-10, -1}, {-20, -1}}},
        {"left to right", "1", {"1", "0", "2", "0", "6", "0"}, "123", {"1", "2", "3"}, {{0, 0}, {10, 0}, {20, 0}}},
        {"punctuation gap", "1", {"1", "0", "2", "0", "6", "1"}, "12-34", {"1", "2", "3", "4"},
         {{0, 0}, {10, 0}, {26, 0}, {36, 0}}},
        {"a full stop is drawn", "1", {"1", "0", "2", "0", "6", "1"}, "1.5", {"1", ".", "5"}, {{0, 0}, {10, 0}, {20, 0}}},
        {"unless it is replaced", "1", {"1", "0", "2", "1", "6", "0"}, "1.5", {"1", "5"}, {{0, 0}, {16, 0}}},
        {"one character at a time", "1", {"1", "0", "2", "0", "6", "0"}, QString::fromUtf8("é1"),
         {QString::fromUtf8("é"), "1"}, {{0, 0}, {10, 0}}},
        {"no step: own widths", "1", {"1", "0", "-8", "0", "6", "0"}, "123", {"1", "2", "3"}, {{0, 0}, {0, 1}, {0, 2}}},
        {"decimal gap", "3", {"0", "0", "0", "1", "6", "0"}, "12.50", {"0", "5", "2", "1"},
         {{0, -1}, {0, -2}, {-6, -3}, {-6, -4}}},
    };
    // Cut to whole points like the start x. The sums are then whole numbers, so the positions can
    // be compared exactly.
    const double width = std::trunc(QFontMetricsF(ZPRFormField::fieldFont("Courier", 10)).horizontalAdvance('0'));
    for (const SpacedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The SPC line must follow its field's record directly, with its columns separated by
        // tabs.
        auto page = readPage(textField("Spaced", 100, 114, 100, 300, {{3, c.justification}}) + "\nSPC\t"
                             + c.spc.join('\t'));
        ZPRFormField& field = *page->formFields.front();
        field.setContents(c.text, true);
        RecordingPainter painter;
        printed(field, painter);
        EXPECT_EQ(painter.texts(), c.expectedTexts);
        const QRectF frame = field.frameRect;
        // From the left the first character starts at 100 + 8 = 108; from the right the last one
        // ends at 300 - 4 = 296. "123" set from the right thus starts its characters at 296, 286
        // and 276, each less one character width.
        const double start = c.justification == "1" ? std::trunc(frame.x()) + 8 : std::trunc(frame.right()) - 4;
        QList<double> expected;
        for (const auto& [points, widths] : c.offsets)
            expected << start + points + widths * width;
        EXPECT_EQ(painter.xs(), expected);
        // Centred on the box's height, as plain text.
        const double height = QFontMetricsF(ZPRFormField::fieldFont("Courier", 10)).height();
        // Spacing moves the characters sideways only; their height in the box is that of a plain
        // line.
        for (const auto& drawn : painter.drawn)
            EXPECT_NEAR(drawn.at.y() + height / 2, frame.center().y(), 1e-9);
    }
}

TEST(FieldPrint, TheSpacingStepAndTheRightEdgeFollowThePageCorrections)
{
    // Without a correction this record gives a step of 10 points, as in the cases of the test
    // before.
    auto page = readPage(textField("Spaced", 100, 114, 100, 300, {{3, "3"}}) + "\nSPC\t1\t0\t2\t0\t6\t0");
    ZPRFormField& field = *page->formFields.front();
    field.setContents("12", true);
    // From the right a character ends at the start x.
    const double width = std::trunc(QFontMetricsF(ZPRFormField::fieldFont("Courier", 10)).horizontalAdvance('1'));
    // The box ends at 300, so the first character drawn, the "2", starts at 296 less its width.
    const double right = std::trunc(field.frameRect.right()) - 4 - width;
    // Pairs a flag of the field, held as a pointer to member, with the step it must lead to, so
    // that one loop can set the flags in turn.
    struct Correction {
        bool ZPRFormField::*flag;
        double step;
    };
    for (const Correction& correction : {Correction{&ZPRFormField::spacingAdjustment2, 13},
                                         Correction{&ZPRFormField::spacingAdjustment3, 12},
                                         Correction{&ZPRFormField::spacingAdjustment4, 9}}) {
        // The flags are cleared first, so only the one under test can change the step.
        field.spacingAdjustment2 = field.spacingAdjustment3 = field.spacingAdjustment4 = false;
        field.*correction.flag = true;
        RecordingPainter painter;
        printed(field, painter);
        // Only the distance to the second character changes; the first one stays where it was.
        EXPECT_EQ(painter.xs(), (QList<double>{right, right - correction.step}));
    }
    // The flag left on by the loop is cleared, so the shift that follows is due to the Kansas
    // setting alone.
    field.spacingAdjustment4 = false;
    field.kansasFormNeedsTweaking = true;
    RecordingPainter kansas;
    printed(field, kansas);
    // The right edge is taken in by 10 points before it is cut, so the "2" ends at 300 - 10 - 4 =
    // 286.
    EXPECT_EQ(kansas.xs().value(0), std::trunc(field.frameRect.right() - 10) - 4 - width);

    // The decimal gap cuts 12 points off a Kansas page's right edge.
    field.spacing.useCharacterSpacing = false;
    // The text "12" has no decimal point, yet it is still drawn from the right one character at a
    // time. With the Kansas flag still on, the first one ends at 300 - 12 - 4 = 284.
    field.spacing.replaceDecimalWithSpacing = true;
    RecordingPainter decimal;
    printed(field, decimal);
    EXPECT_EQ(decimal.xs().value(0), std::trunc(field.frameRect.right() - 12) - 4 - width);
}

TEST(FieldPrint, PickersPrintTheirValueAndHiddenFieldsNothing)
{
    auto page = readPage(window_test::fld({{1, "Choice"}, {2, "1"}, {3, "1"}, {5, "10"}, {15, "30"}, {18, "100"},
                                           {19, "114"}, {20, "100"}, {21, "300"}, {35, "Courier"}})
                         + "\nOPL\t1\tA\tFirst\tA\tSecond\tB\n" + textField("Never", 130, 144, 100, 300, {{7, "1"}})
                         + "\n" + textField("Ruled", 160, 174, 100, 300));
    ZPRFormField& choice = *fieldNamed(*page, "Choice");
    ASSERT_TRUE(choice.optionPicker);
    // The index counts from 0, so this chooses "Second", and what prints is its value "B" and not
    // its title.
    choice.optionPicker->choose(1);
    RecordingPainter painter;
    printed(choice, painter);
    ASSERT_EQ(painter.texts(), QStringList{"B"});
    EXPECT_EQ(painter.drawn.front().at.x(), choice.frameRect.left() + 2);

    // Its record sets column 7, which keeps the field off paper whatever it contains.
    ZPRFormField& never = *fieldNamed(*page, "Never");
    ZPRFormField& ruled = *fieldNamed(*page, "Ruled");
    never.setContents("never", true);
    ruled.setContents("ruled", true);
    // Set directly here; the field keeps its contents and is merely not printed.
    ruled.hiddenByRule = true;
    // Shared by the three hidden printouts, so the one check at the end covers them together.
    RecordingPainter none;
    EXPECT_EQ(darkPixels(printed(never, none)) + darkPixels(printed(ruled, none)), 0);
    // The rule is lifted before the next setting is made, or the blank page would prove nothing
    // about hideOnClientPrintout.
    ruled.hiddenByRule = false;
    ruled.ownDefinition().hideOnClientPrintout = true;
    EXPECT_EQ(darkPixels(printed(ruled, none)), 0);
    EXPECT_TRUE(none.drawn.isEmpty());

    // On screen fields are controls of their own: the page's drawing of them is empty.
    QImage screen(612, 792, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter p(&screen);
    none.draw(p, choice, kPageHeight);
    // Painting is ended before the image is read.
    p.end();
    EXPECT_EQ(darkPixels(screen), 0);
}

TEST(FieldPrint, BarcodeFieldsPrintThroughTheBarcodeView)
{
    // Column 2 set to "9" is what sends the field to the barcode printer instead of the text
    // drawing.
    auto page = readPage(textField("Code", 100, 140, 100, 300, {{2, "9"}}));
    ZPRFormField& code = *page->formFields.front();
    code.setContents("ABC-123", true);
    RecordingPainter painter;
    // With no barcode printer set, the field leaves the page blank and does not fall back to
    // printing its text.
    EXPECT_EQ(darkPixels(printed(code, painter)), 0);
    const ZPRFormField* seen = nullptr;
    // The printer is static and so shared by all painters. This one refers to local variables of
    // the test, so it must be removed before the test returns.
    FormFieldPainter::setBarcodePrinter([&](QPainter&, const ZPRFormField& field, float height) {
        seen = &field;
        EXPECT_EQ(height, kPageHeight);
    });
    printed(code, painter);
    FormFieldPainter::setBarcodePrinter(nullptr);
    // The same field object arrives, not a copy.
    EXPECT_EQ(seen, &code);
    // Holds for both printouts: the barcode's characters do not go through drawText.
    EXPECT_TRUE(painter.drawn.isEmpty());
}

TEST(FieldPrint, PunctuationThatSpacingMayReplace)
{
    for (QChar c : QStringView(u"*+,-/:_;"))
        EXPECT_TRUE(FormFieldPainter::charIsPunctuation(c)) << c.toLatin1();
    // The full stop is not among them, because a setting of its own in the spacing record decides
    // about it. That is why "1.5" keeps its point when only punctuation is replaced.
    for (QChar c : QStringView(u".0a $"))
        EXPECT_FALSE(FormFieldPainter::charIsPunctuation(c)) << c.toLatin1();
}

} // namespace
