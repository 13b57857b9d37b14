/*
 * Checks how a form page is painted and how its drawing records are read and saved. The pixel
 * tests fill a page from a text fixture in SetUp(), let render() set the print mode and paint into
 * an image in memory, and sample it with look() for single pixels or inkIn() for areas. The other
 * tests load columns straight into elements or into a fresh page. Positions are points from the
 * top left, so at scale 1 they are also pixel positions.
 */
#include "form/FormDefinitionText.h"
#include "form/ZPRFieldPainter.h"
#include "form/ZPRForm.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

QString fixture(const QString& name)
{
    QFile file(QStringLiteral(TALLISK_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The page drawn into a white image, one pixel per point times `scale`.
QImage render(ZPRForm& page, bool printMode, qint64 stage = 2, double scale = 1)
{
    QImage image(QSize(int(page.pageWidthInPoints() * scale), int(page.pageHeightInPoints() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Setting the mode right before drawing lets one page be rendered for screen and print in turn
    // without the earlier mode carrying over. The default stage 2 is above the watermark's limit
    // of 1, which keeps the outlines out of ordinary renders.
    page.setPrintMode(printMode, stage);
    page.draw(painter);
    return image;
}

// What a pixel shows: w white, k black, g the 0.88 gray fill, r red, l a light stroke.
char look(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() > 245 && c.green() > 245 && c.blue() > 245)
        return 'w';
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return 'k';
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return 'r';
    // 0.88 of 255 is 224.4, so the fill shows as about 224; 221 to 227 is accepted if the three
    // channels agree.
    if (qAbs(c.red() - 224) <= 3 && c.red() == c.green() && c.green() == c.blue())
        return 'g';
    return 'l';
}

int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    // bottom() and right() still belong to the rectangle, hence <=. QRect(23, 549, 280, 20) is
    // counted over x 23 to 302 and y 549 to 568.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 250 ? 1 : 0;
    return ink;
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.initFormVariables(nullptr);
        // A failed read ends the test before its body runs, so no test paints a half-read page.
        ASSERT_TRUE(FormDefinitionText::read(page, fixture(QStringLiteral("drawing_page.txt"))));
    }
    ZPRForm page;
};

} // namespace

TEST(DrawingGeometry, BoxesAndLinesLandWhereTheRecordsPutThem)
{
    // A box 100-150 from the top of a 792-point page covers page (20, 642)-(80, 692); the
    // painter sees it at its record coordinates.
    ZPRFormRect box;
    // Columns 4 to 7 hold top, bottom, left and right, so the width is 80 - 20 = 60 and the height
    // 150 - 100 = 50. Column 2 is the line type, which picks the shape in the cases below.
    box.load({"BXS", "1", "1", "2", "100", "150", "20", "80", "0", "0", "0", "0", "0", "1"});
    EXPECT_EQ(box.shapePath(792).boundingRect(), QRectF(20, 100, 60, 50));

    struct Shape {
        qint32 lineType;
        QPointF inside, outside;   // in a 100 x 100 box at (0, 0)
    };
    // The point (0.3, 0.3) appears twice: it lies outside the rounded box and inside the square
    // one, which tells the two apart. For the oval, (3, 3) is about 66 from the centre, beyond the
    // radius of 50.
    const Shape shapes[] = {
        {8, {50, 90}, {5, 5}},     // pointing up: wide at the bottom
        {9, {10, 50}, {95, 5}},    // pointing right
        {10, {50, 10}, {5, 95}},   // pointing down
        {11, {90, 50}, {5, 5}},    // pointing left
        {12, {50, 50}, {3, 3}},    // oval
        {13, {1, 50}, {0.3, 0.3}}, // rounded corners
        {1, {0.3, 0.3}, {101, 50}},
    };
    for (const Shape& s : shapes) {
        ZPRFormRect shape;
        shape.load({"BXS", "1", QString::number(s.lineType), "0", "0", "100", "0", "100", "", "", "", "", "", ""});
        const QPainterPath path = shape.shapePath(100);
        EXPECT_TRUE(path.contains(s.inside)) << s.lineType;
        EXPECT_FALSE(path.contains(s.outside)) << s.lineType;
    }

    // Shape 16: up the right edge, then arcs of radius 30 tangent to the lines towards the
    // middle of the left edge and back to the lower-right corner.
    ZPRFormRect tab;
    tab.load({"BXS", "1", "16", "0", "0", "100", "0", "100", "", "", "", "", "", ""});
    const QPainterPath path = tab.shapePath(100);
    const QPointF start = path.elementAt(0);
    EXPECT_EQ(start, QPointF(100, 100));
    // Both lines leave (0, 50) with a slope of 1/2, so a circle of radius 30 touches them 30 / 0.5
    // = 60 along. Going 60 towards (100, 100) moves 53.67 right and 26.83 down, which gives the
    // end point. The leftmost point is 67.08 - 30 = 37.08, and (20, 50) lies left of it.
    EXPECT_NEAR(path.currentPosition().x(), 53.67, 0.01);   // on the line to the lower-right corner
    EXPECT_NEAR(path.currentPosition().y(), 76.83, 0.01);
    EXPECT_NEAR(path.boundingRect().left(), 37.08, 0.01);   // the arc's centre lies 67.08 right of the corner
    EXPECT_FALSE(path.contains(QPointF(20, 50)));

    ZPRFormLine line;
    // A line record gives the vertical coordinate first: 200, 20 is the start (20, 200) and 210,
    // 300 the end (300, 210).
    line.load({"LNS", "2", "3", "200", "20", "210", "300", "", "", "", "", "", ""});
    EXPECT_EQ(line.path(792).elementAt(0), QPointF(20, 200));
    EXPECT_EQ(line.path(792).currentPosition(), QPointF(300, 210));
}

TEST(DrawingGeometry, DashLengthsInPointsBecomePenWidths)
{
    struct Case {
        qint32 lineType;
        double width;
        QList<qreal> pattern;
    };
    // Qt measures a dash pattern in pen widths, so lengths in points are divided by the width:
    // type 3 is 10 on and 5 off, which at width 2 becomes 5 and 2.5. Width 0 is treated like 1.
    // Types 1 and 8 leave the pen solid.
    const Case cases[] = {
        {3, 2, {5, 2.5}}, {2, 1, {5, 5}}, {4, 5, {1, 2}}, {5, 1, {2, 1}}, {6, 2, {0.5, 0.5}},
        {7, 1, {1, 2}}, {30, 1, {1, 20}}, {3, 0, {10, 5}}, {1, 2, {}}, {8, 2, {}},
    };
    for (const Case& c : cases) {
        QPen pen(Qt::black, c.width);
        ZPRFormLine::addDashedLineToBezier(pen, c.lineType);
        EXPECT_EQ(pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern(), c.pattern) << c.lineType;
    }
}

TEST_F(Drawing, ScreenAndPrintShowTheirElements)
{
    struct Spot {
        const char* what;
        int x, y;
        char screen, print;
    };
    // The positions belong to drawing_page.txt and have to move with its elements. The dash
    // samples repeat after 15 points, 25 and 40 on a dash, 32 and 47 in a gap.
    const Spot spots[] = {
        {"gray filled box", 50, 125, 'g', 'g'},
        {"bordered box edge", 20, 230, 'k', 'k'},
        {"bordered box inside", 70, 230, 'w', 'w'},
        {"box hidden on screen", 40, 320, 'w', 'k'},
        {"box not printed", 120, 320, 'k', 'w'},
        {"box hidden on the client printout", 200, 320, 'k', 'w'},
        {"line after a white borderless box is black", 100, 400, 'k', 'k'},
        {"dash", 25, 450, 'k', 'k'},
        {"gap", 32, 450, 'w', 'w'},
        {"next dash", 40, 450, 'k', 'k'},
        {"next gap", 47, 450, 'w', 'w'},
        {"line hidden on screen", 60, 480, 'w', 'k'},
        {"line not printed", 60, 500, 'k', 'w'},
        {"picture", 425, 725, 'r', 'r'},
        {"picture hidden on the client printout", 485, 725, 'r', 'w'},
        {"picture with only supressPrinting", 545, 725, 'r', 'r'},
        {"picture hidden on display", 365, 725, 'w', 'r'},
        {"page frame", 0, 600, 'l', 'w'},
    };
    const QImage screen = render(page, false);
    const QImage print = render(page, true);
    for (const Spot& s : spots) {
        EXPECT_EQ(look(screen, s.x, s.y), s.screen) << "screen: " << s.what;
        EXPECT_EQ(look(print, s.x, s.y), s.print) << "print: " << s.what;
    }
    // The page draws its texts only into printouts; on screen their views do.
    const QRect textBox(23, 549, 280, 20);
    EXPECT_EQ(inkIn(screen, textBox), 0);
    EXPECT_GT(inkIn(print, textBox), 20);

    // At 200% everything doubles.
    const QImage large = render(page, true, 2, 2);
    EXPECT_EQ(look(large, 100, 250), 'g');
    EXPECT_EQ(look(large, 50, 900), 'k');
    EXPECT_EQ(look(large, 64, 900), 'w');
}

TEST_F(Drawing, CertificationLevelThreePrintsNoStaticElements)
{
    page.pgvData.certificationLevel = 3;
    const QImage print = render(page, true);
    for (QPoint spot : {QPoint(50, 125), QPoint(20, 230), QPoint(100, 400), QPoint(425, 725)})
        EXPECT_EQ(look(print, spot.x(), spot.y()), 'w') << spot.x() << "," << spot.y();
    EXPECT_EQ(inkIn(print, QRect(23, 549, 280, 20)), 0);
    // The page is still at level 3 and shows its gray box on screen, so the level takes effect in
    // print mode.
    EXPECT_EQ(look(render(page, false), 50, 125), 'g');
}

TEST_F(Drawing, WatermarkOnPrintoutsThatAreNotFinal)
{
    struct Case {
        bool printMode;
        qint64 stage;
        bool cannotBePrinted;
        bool watermark;
    };
    const Case cases[] = {
        {true, 0, false, true}, {true, 1, false, true}, {true, 2, false, false},
        {true, 3, true, true},  {false, 0, false, false}, {false, 0, true, false},
    };
    // The first line's middle, where the fixture has no element.
    const QRect band(250, 100, 100, 90);
    for (const Case& c : cases) {
        page.setFormCannotBePrinted(c.cannotBePrinted);
        const QImage image = render(page, c.printMode, c.stage);
        // shouldDrawWatermark() follows the stage and the not-printable flag but not the print
        // mode. With print mode off and stage 0 it is true while the image stays unmarked, so
        // drawing depends on the mode as well.
        EXPECT_EQ(page.shouldDrawWatermark(), c.stage <= 1 || c.cannotBePrinted);
        EXPECT_EQ(inkIn(image, band) > 100, c.watermark)
            << "print " << c.printMode << " stage " << c.stage << " not printable " << c.cannotBePrinted;
    }
    // Outlines only: the inside of the letters stays white.
    page.setFormCannotBePrinted(false);
    // The flag is cleared, so stage 0 alone brings the watermark. inkIn() counts pixels below gray
    // 250 and this loop those below 200, so the strokes must lie between the two.
    const QImage marked = render(page, true, 0);
    int dark = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            dark += qGray(marked.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

TEST_F(Drawing, FieldsDrawThroughTheFieldPainterInEveryMode)
{
    FormDefinitionText::read(page, QStringLiteral("FLD\tBox1\nFLD\tBox2"));
    // Notes which of the two methods the page calls, with the page height or the phase. It paints
    // nothing, so a 10 x 10 image is enough as the painter's device.
    struct Recorder : ZPRFieldPainter {
        QStringList calls;
        void draw(QPainter&, const ZPRFormField& field, float pageHeight) override
        {
            calls.append(QStringLiteral("draw %1 %2").arg(field.originalTitle).arg(pageHeight));
        }
        void print(QPainter&, const ZPRFormField& field, float, qint64 phase) override
        {
            calls.append(QStringLiteral("print %1 %2").arg(field.originalTitle).arg(phase));
        }
    };
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    const auto drawn = [&](bool printMode, qint64 phase) {
        Recorder recorder;
        page.setPrintMode(printMode, 2);
        page.draw(painter, phase, &recorder);
        return recorder.calls;
    };
    EXPECT_EQ(drawn(false, 0), QStringList({"draw Box1 792", "draw Box2 792"}));
    EXPECT_EQ(drawn(true, 0), QStringList({"print Box1 0", "print Box2 0"}));
    // A phase other than 0 goes to print() even with print mode off; draw() is used when neither
    // is set.
    EXPECT_EQ(drawn(false, 3), QStringList({"print Box1 3", "print Box2 3"}));
    page.pgvData.certificationLevel = 3;
    EXPECT_EQ(drawn(true, 1), QStringList({"print Box1 1", "print Box2 1"}));
}

TEST(DrawingRecords, PicturesDecodeOnlyFromStrictBase64AndWriteBackAsRead)
{
    const QString red = QStringLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR42mP4z8AARwzEcQCukw/xOF6MEQAAAABJRU5ErkJggg==");
    const QImage good = ZPRPNGGraphic::decodePicture(red);
    ASSERT_FALSE(good.isNull());
    EXPECT_EQ(good.size(), QSize(4, 4));
    // Qt's base64 decoder skips foreign characters by default, so the first three texts would
    // still decode that way; strict reading must turn them down. The fourth is well formed but
    // gives no picture.
    for (const QString& bad : {QString(red).insert(40, QLatin1Char('\n')), QString(red).insert(40, QLatin1Char(' ')),
                               QString(red).insert(40, QLatin1Char('*')), QStringLiteral("aGVsbG8="), QString()})
        EXPECT_TRUE(ZPRPNGGraphic::decodePicture(bad).isNull()) << bad.toStdString();

    // A picture whose text does not decode is kept and written back unchanged; it draws nothing.
    ZPRPNGGraphic broken;
    // The added * breaks the decoding. Equal bytes after save() show that the loaded text itself
    // is written, since a null image could not give it back.
    const QStringList record = {"PNG", "x.png", "10", "20", "30", "40", "0", "0", "0", "0", "0", "0", "999", red + "*", "7"};
    broken.load(record);
    EXPECT_TRUE(broken.png.isNull());
    ZPRFileObject file;
    broken.save(file);
    EXPECT_EQ(file.contents(), record.join(QLatin1Char('\t')).toUtf8() + '\r');
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    broken.draw(painter, 50, false);
    painter.end();
    EXPECT_EQ(inkIn(image, image.rect()), 0);

    // A picture that needs more than the decoder's allocation limit is refused like a broken one.
    QImage large(1000, 1000, QImage::Format_ARGB32);
    large.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    large.save(&buffer, "PNG");
    const QString largeText = QString::fromLatin1(bytes.toBase64());
    // The same text decodes with the default limit, so the refusal below comes from the limit of
    // 2. What counts is the decoded size, 1000 x 1000 pixels of 4 bytes, not the length of the
    // PNG.
    EXPECT_FALSE(ZPRPNGGraphic::decodePicture(largeText).isNull());
    EXPECT_TRUE(ZPRPNGGraphic::decodePicture(largeText, 2).isNull());   // 4 MB needed
}

TEST(DrawingRecords, VisibilityColumnsAreFlagsForLinesAndIntegersForPictures)
{
    ZPRForm page;
    page.initFormVariables(nullptr);
    // For the line, Y, yes, T and 2 all read as set. The picture records read such columns as
    // numbers, so Y becomes 0 while 2, 3 and -1 keep their values.
    FormDefinitionText::read(page, QStringLiteral("LNS\t1\t1\t0\t0\t0\t0\tY\tyes\tT\t2\nBXS\t1\t1\t0\t0\t0\t0\t0\t0\t0\tY\n"
                                                  "PNG\tp\t0\t0\t0\t0\tY\tY\t2\t300\nGFX\t1\t2\tf\tpict\tY\t3\t-1"));
    const ZPRFormLine& line = *page.formLines[0];
    EXPECT_TRUE(line.suppressPrinting && line.hideOnEntryScreen && line.hideOnClientPrintout && line.hideOnServerPrintout);
    EXPECT_TRUE(page.formRects[0]->hideOnClientPrintout);
    const ZPRPNGGraphic& png = *page.pngGraphics[0];
    EXPECT_EQ(png.supressPrinting, 0);
    EXPECT_EQ(png.hideOnDisplay, 0);
    EXPECT_EQ(png.hideOnClientPrintout, 2);
    EXPECT_EQ(png.hideOnServerPrintout, 44);   // one byte of 300
    const ZPROldGraphics& gfx = *page.oldGraphics[0];
    EXPECT_EQ(gfx.hideOnDisplay, 0);
    EXPECT_EQ(gfx.hideOnClientPrintout, 3);
    EXPECT_EQ(gfx.hideOnServerPrintout, -1);
}
