// Barcode fields: symbols drawn by the barcode view decode back to their text (upright and
// turned), what is drawn for data or numbers that cannot be drawn, the symbology menu, and a
// barcode field printed to PDF and scanned back from the rasterised sheet.
#include "tests/window/PrintTestSupport.h"

#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRBarcodeView.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRPrintService.h"

#include "form/ZPRFieldPainter.h"

#include <QFile>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#ifdef TALLISK_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

QString logText()
{
    QFile log(platform::systemLogPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// A field of `size` points drawn at 3 pixels a point onto white paper with a margin around it
// (the quiet zone a symbol needs, as the page around a field gives it).
QImage drawn(const QString& contents, qint16 barcodeID, qint16 orientation, QSizeF size, bool* drewSomething = nullptr)
{
    constexpr int kPixelsPerPoint = 3, kMargin = 30;
    QImage image(int(size.width() * kPixelsPerPoint) + 2 * kMargin, int(size.height() * kPixelsPerPoint) + 2 * kMargin,
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    painter.scale(kPixelsPerPoint, kPixelsPerPoint);
    const bool drew = ZPRBarcodeView::drawBarcode(painter, QRectF(QPointF(), size), contents, barcodeID, orientation);
    if (drewSomething)
        *drewSomething = drew;
    return image;
}

bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) != 255)
                return false;
    return true;
}

#ifdef TALLISK_HAVE_ZXING
ZXing::Result decoded(const QImage& grey)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    return ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true).setTryRotate(true));
}

TEST(Barcode, SymbolsDecodeBackToTheirText)
{
    struct Case {
        qint16 barcodeID;
        ZXing::BarcodeFormat format;
        QSizeF size;
    };
    const Case cases[] = {
        {55, ZXing::BarcodeFormat::PDF417, {200, 80}},   {8, ZXing::BarcodeFormat::Code39, {200, 80}},
        {20, ZXing::BarcodeFormat::Code128, {200, 80}},  {58, ZXing::BarcodeFormat::QRCode, {80, 80}},
        {112, ZXing::BarcodeFormat::QRCode, {80, 80}},   {71, ZXing::BarcodeFormat::DataMatrix, {80, 80}},
    };
    for (const Case& c : cases) {
        const ZXing::Result result = decoded(drawn(QStringLiteral("ABC-123"), c.barcodeID, 0, c.size));
        ASSERT_TRUE(result.isValid()) << c.barcodeID;
        EXPECT_EQ(result.format(), c.format) << c.barcodeID;
        EXPECT_EQ(result.text(), "ABC-123") << c.barcodeID;
        EXPECT_EQ(result.orientation(), 0) << c.barcodeID;
    }
}

TEST(Barcode, OrientationsTurnTheSymbolLikeTurnedTexts)
{
    // 10 a quarter turn anticlockwise, 11 clockwise, 12 upside down; others stay upright.
    struct Case {
        qint16 orientation;
        int clockwiseDegrees;
    };
    for (const qint16 barcodeID : {qint16(55), qint16(8)})
        for (const Case c : {Case{10, 270}, Case{11, 90}, Case{12, 180}, Case{3, 0}}) {
            const bool quarter = c.clockwiseDegrees % 180 != 0;
            const ZXing::Result result =
                decoded(drawn(QStringLiteral("ABC-123"), barcodeID, c.orientation, quarter ? QSizeF(80, 200) : QSizeF(200, 80)));
            ASSERT_TRUE(result.isValid()) << barcodeID << " " << c.orientation;
            EXPECT_EQ(result.text(), "ABC-123");
            EXPECT_EQ((result.orientation() + 360) % 360, c.clockwiseDegrees) << barcodeID << " " << c.orientation;
        }
}

// Prints what a field painter of the window does for barcode fields, and nothing else.
class BarcodeFieldPainter : public ZPRFieldPainter {
public:
    void draw(QPainter&, const ZPRFormField&, float) override {}
    void print(QPainter& painter, const ZPRFormField& field, float pageHeight, qint64) override
    {
        ZPRBarcodeView::printField(painter, field, pageHeight);
    }
};

TEST(Barcode, PrintedFieldScansBackFromTheSheet)
{
    testing_support::resetUserFolders();
    // A PDF417 field (value kind 9, symbology in column 67) of about 250 x 90 points.
    QStringList fld(79);
    fld[0] = QStringLiteral("FLD");
    fld[1] = QStringLiteral("Payer barcode");
    fld[2] = QStringLiteral("9");
    fld[3] = QStringLiteral("1");
    fld[5] = QStringLiteral("10");
    fld[15] = QStringLiteral("1");
    fld[18] = QStringLiteral("300");
    fld[19] = QStringLiteral("390");
    fld[20] = QStringLiteral("150");
    fld[21] = QStringLiteral("400");
    fld[35] = QStringLiteral("Courier");
    fld[67] = QStringLiteral("55");
    const auto page = print_test::page(fld.join(QLatin1Char('\t')));
    ASSERT_EQ(page->formFields.size(), 1u);
    ZPRFormField& field = *page->formFields[0];
    field.setContents(QStringLiteral("NJ-2024-W2*00412*1234.56"), true);

    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("barcode")));
    BarcodeFieldPainter painter;
    ZPRFormPrintView view;
    view.setFormSet({page.get()});
    view.setFormCount(1);
    view.setPrintingPhase(2);
    view.setFieldPainter(&painter);
    ASSERT_TRUE(service.run({false, nullptr}, [&](QPrinter& printer, const ZPRPrintService::SheetPrinted& sheetPrinted) {
        return view.print(printer, sheetPrinted);
    }));

    const QImage sheet = print_test::pdfSheetImage(service.jobs()[0].path, 300);
    ASSERT_FALSE(sheet.isNull());
    const ZXing::Result result = decoded(sheet);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.format(), ZXing::BarcodeFormat::PDF417);
    EXPECT_EQ(result.text(), "NJ-2024-W2*00412*1234.56");
    // The symbol fills the field's frame but its first point, as on screen, moved by the sheet's 20 and 25.
    const auto box = result.position();
    const double toPoints = 72.0 / 300;
    const QRectF frame = field.frameRect;   // y up
    EXPECT_NEAR(std::min(box.topLeft().x, box.bottomLeft().x) * toPoints, frame.left() + 1 + 20, 2);
    EXPECT_NEAR(std::min(box.topLeft().y, box.topRight().y) * toPoints, 792 - frame.bottom() + 25, 2);
}
#endif

TEST(Barcode, DataOrNumbersThatCannotBeDrawnDrawNothingAndAreLogged)
{
    testing_support::resetUserFolders();
    struct Case {
        const char* contents;
        qint16 barcodeID;
        const char* logged;
    };
    const Case cases[] = {
        {"ABC-123", 999, "BCSetBCType - eCode = "},
        {"ABC-123", 0, "BCSetBCType - eCode = "},
        {"Caf\xc3\xa9", 55, "BCCheck - eCode = "},   // not ASCII: no data at all
        {"", 55, "BCCheck - eCode = "},
        {"ABC-123", 13, "BCCheck - eCode = "},       // EAN-13 takes digits only
    };
    for (const Case& c : cases) {
        const QString before = logText();
        bool drew = true;
        const QImage image = drawn(QString::fromUtf8(c.contents), c.barcodeID, 0, {200, 80}, &drew);
        EXPECT_FALSE(drew) << c.contents << " " << c.barcodeID;
        EXPECT_TRUE(allWhite(image)) << c.contents << " " << c.barcodeID;
        EXPECT_TRUE(logText().mid(before.size()).contains(QLatin1String(c.logged))) << c.contents << " " << c.barcodeID;
    }
    // Text beyond the longest data is given no data either; 5,419 digits still fit a QR code.
    bool drew = true;
    drawn(QString(5420, QLatin1Char('7')), 58, 0, {200, 200}, &drew);
    EXPECT_FALSE(drew);
    drawn(QString(5419, QLatin1Char('7')), 58, 0, {200, 200}, &drew);
    EXPECT_TRUE(drew);
}

TEST(Barcode, ViewDrawsFromItsOwnBoundsWhateverIsRedrawn)
{
    ZPRBarcodeView view;
    view.resize(200, 80);
    view.initTBarcodeLibrary(55, 0, 792);
    view.setContents(QStringLiteral("ABC-123"));
    QImage whole(200, 80, QImage::Format_Grayscale8);
    whole.fill(Qt::white);
    view.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    // A part redrawn on its own shows the same pixels as that part of the whole view.
    QImage part(200, 80, QImage::Format_Grayscale8);
    part.fill(Qt::white);
    view.render(&part, QPoint(), QRegion(50, 20, 60, 30), QWidget::DrawChildren);
    EXPECT_FALSE(allWhite(whole));
    EXPECT_EQ(part.copy(0, 0, 60, 30), whole.copy(50, 20, 60, 30));
    // The bounds are moved 1 point right: the first column stays paper.
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(qGray(whole.pixel(0, y)), 255) << y;
}

class BarcodeMenuTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetUserFolders(); }
    void TearDown() override { platform::setBundleResourcesForTests(QString()); }

    // The menu built from that file as the bundle's "BarCodes.xml", as "label=tag" items.
    static QStringList menuFrom(const QByteArray& xml)
    {
        const QString folder = testing_support::makeTempFolder(QStringLiteral("bundle"));
        QFile file(folder + QStringLiteral("/BarCodes.xml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        file.close();
        platform::setBundleResourcesForTests(folder);
        QMenu menu;
        menu.addAction(QStringLiteral("Kept"))->setData(-1);
        ZPRBarcodeView::buildBarcodeMenu(menu);
        QStringList items;
        for (const QAction* action : menu.actions())
            items << action->text() + QLatin1Char('=') + QString::number(action->data().toInt());
        return items;
    }
};

TEST_F(BarcodeMenuTest, EntriesNeedALabelAndACodeInAnyCase)
{
    const QStringList items = menuFrom(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<BarCodes>"
        "<BarCode label=\"MaxiCode\" code=\"57\"/>"
        "<BarCode label=\"No code\"/>"
        "<BarCode code=\"20\"/>"
        "<BarCode LABEL=\"Upper\" Code=\"8\"/>"
        "<BarCode label=\"Not a number\" code=\"x\"/>"
        "<BarCode label=\"Empty code\" code=\"\"/>"
        "<BarCode label=\"Code \xe9t\xe9\" code=\"71\"/>"
        "<BarCode label=\"First\" code=\"1\" LABEL=\"Last\" CODE=\"2\"/>"
        "<Other label=\"Elsewhere\" code=\"3\"/>"
        "</BarCodes>");
    EXPECT_EQ(items, QStringList({"Kept=-1", "MaxiCode=57", "Upper=8", "Not a number=0",
                                  QStringLiteral("Code \u00e9t\u00e9=71"), "Last=2"}));
}

TEST_F(BarcodeMenuTest, BrokenOrMissingFileLeavesTheMenuAsItWas)
{
    const QString before = logText();
    EXPECT_EQ(menuFrom("<BarCodes><BarCode label=\"A\" code=\"1\">"), QStringList{"Kept=-1"});
    EXPECT_TRUE(logText().mid(before.size()).contains(QLatin1String("BarCodes.xml Parse Error:  ")));

    platform::setBundleResourcesForTests(testing_support::makeTempFolder(QStringLiteral("empty")));
    QMenu menu;
    ZPRBarcodeView::buildBarcodeMenu(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(logText().contains(QLatin1String("BarCodes.xml File Error:  ")));
}

TEST_F(BarcodeMenuTest, ShippedListOffersOnlySymbologiesThatDraw)
{
    platform::setBundleResourcesForTests(QStringLiteral(TALLISK_SOURCE_DIR "/resources"));
    QMenu menu;
    ZPRBarcodeView::buildBarcodeMenu(menu);
    ASSERT_GE(menu.actions().size(), 20);
    QImage image(10, 10, QImage::Format_Grayscale8);
    for (const QAction* action : menu.actions()) {
        // Every number is known: its failure, if any, is about the data, never the number.
        const QString before = logText();
        QPainter painter(&image);
        ZPRBarcodeView::drawBarcode(painter, QRectF(0, 0, 10, 10), QStringLiteral("12345678901"), qint16(action->data().toInt()), 0);
        EXPECT_FALSE(logText().mid(before.size()).contains(QLatin1String("BCSetBCType"))) << action->text().toStdString();
    }
}

} // namespace
