#include "window/ZPRBarcodeView.h"

#include "field/ZPRFormField.h"
#include "form/PageDrawing.h"
#include "window/FieldTextLayout.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <pugixml.hpp>
#include <zint.h>

#include <algorithm>

namespace {

// The symbology numbers the forms carry, and the zint symbology that draws each. Most numbers
// are zint's own; the others name a variant zint draws through a more general symbology, and
// QR 2005 (112) is a different symbology under the same number in zint.
struct SymbologyEntry {
    int barcodeID;
    int symbology;
};
constexpr SymbologyEntry kSymbologies[] = {
    {1, BARCODE_CODE11},       {2, BARCODE_C25STANDARD},  {3, BARCODE_C25INTER},    {4, BARCODE_C25IATA},
    {6, BARCODE_C25LOGIC},     {7, BARCODE_C25IND},       {8, BARCODE_CODE39},      {9, BARCODE_EXCODE39},
    {10, BARCODE_EANX},        {13, BARCODE_EANX},        {16, BARCODE_GS1_128},    {17, BARCODE_UPCA},
    {18, BARCODE_CODABAR},     {20, BARCODE_CODE128},     {25, BARCODE_CODE93},     {34, BARCODE_UPCA},
    {37, BARCODE_UPCE},        {40, BARCODE_POSTNET},     {41, BARCODE_POSTNET},    {42, BARCODE_POSTNET},
    {43, BARCODE_POSTNET},     {44, BARCODE_POSTNET},     {45, BARCODE_POSTNET},    {47, BARCODE_MSI_PLESSEY},
    {55, BARCODE_PDF417},      {56, BARCODE_PDF417COMP},  {57, BARCODE_MAXICODE},   {58, BARCODE_QRCODE},
    {59, BARCODE_CODE128},     {60, BARCODE_CODE128B},    {61, BARCODE_CODE128},    {62, BARCODE_CODE93},
    {71, BARCODE_DATAMATRIX},  {84, BARCODE_MICROPDF417}, {85, BARCODE_USPS_IMAIL}, {92, BARCODE_AZTEC},
    {112, BARCODE_QRCODE},
};
// What setBCType answers for a number the table does not hold.
constexpr long kUnknownType = ZINT_ERROR_INVALID_OPTION;
// The longest data a symbol is given, in bytes; longer texts, like texts that are not ASCII,
// are given no data at all.
constexpr qsizetype kMostDataBytes = 5419;

// The barcode library's calls as the view makes them, on zint: one handle per drawing, and every
// call answering an error code, 0 when it went well (zint's warnings count as going well).
class BarcodeHandle {
public:
    BarcodeHandle()
        : m_symbol(ZBarcode_Create())
    {
        m_symbol->input_mode = DATA_MODE;
        m_symbol->scale = 0.5f;   // one pixel per module: the drawing scales the image, never resamples it
    }
    ~BarcodeHandle() { ZBarcode_Delete(m_symbol); }
    BarcodeHandle(const BarcodeHandle&) = delete;
    BarcodeHandle& operator=(const BarcodeHandle&) = delete;

    // 1 a quarter turn, 2 a half turn, 3 three quarters, all anticlockwise; zint turns clockwise.
    void setRotation(int rotation) { m_rotateAngle = rotation == 1 ? 270 : rotation == 2 ? 180 : rotation == 3 ? 90 : 0; }
    void setText(QByteArray data) { m_data = std::move(data); }
    void setPrintText(bool show) { m_symbol->show_hrt = show ? 1 : 0; }
    long setBCType(int barcodeID)
    {
        const auto* entry = std::find_if(std::begin(kSymbologies), std::end(kSymbologies),
                                         [&](const SymbologyEntry& e) { return e.barcodeID == barcodeID; });
        if (entry == std::end(kSymbologies))
            return kUnknownType;
        m_symbol->symbology = entry->symbology;
        return 0;
    }
    // The data checked against the symbology and encoded.
    long check()
    {
        const int error = ZBarcode_Encode(m_symbol, reinterpret_cast<const unsigned char*>(m_data.constData()),
                                          int(m_data.size()));
        return error >= ZINT_ERROR ? error : 0;
    }
    // The symbol built as a bitmap.
    long create()
    {
        const int error = ZBarcode_Buffer(m_symbol, m_rotateAngle);
        return error >= ZINT_ERROR ? error : 0;
    }
    QImage bitmap() const
    {
        const QImage rgb(m_symbol->bitmap, m_symbol->bitmap_width, m_symbol->bitmap_height,
                         3 * m_symbol->bitmap_width, QImage::Format_RGB888);
        return rgb.convertToFormat(QImage::Format_Grayscale8);
    }

private:
    zint_symbol* m_symbol;
    QByteArray m_data;
    int m_rotateAngle = 0;
};

QByteArray barcodeData(const QString& contents)
{
    if (contents.size() > kMostDataBytes)
        return {};
    for (const QChar c : contents)
        if (c.unicode() > 0x7F)
            return {};
    return contents.toLatin1();
}

int rotationForOrientation(qint16 orientation)
{
    return orientation == 10 ? 1 : orientation == 11 ? 3 : orientation == 12 ? 2 : 0;
}

void logFailure(const char* call, long eCode) { platform::systemLogF("%s - eCode = %ld", call, eCode); }

// The tag of a menu entry: its code read as a decimal number, 0 when it does not read.
int tagFromCode(const QString& code)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(code.trimmed(), &ok);
    return ok && value > -2147483648.0 && value < 2147483648.0 ? int(value) : 0;
}

} // namespace

ZPRBarcodeView::ZPRBarcodeView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZPRBarcodeView::initTBarcodeLibrary(qint16 barcodeID, qint16 orientation, float pageHeight)
{
    m_barcodeID = barcodeID;
    m_orientation = orientation;
    m_pageHeight = pageHeight;
    update();
}

void ZPRBarcodeView::setContents(const QString& contents)
{
    m_contents = contents;
    update();
}

bool ZPRBarcodeView::drawBarcode(QPainter& painter, const QRectF& target, const QString& contents, qint16 barcodeID,
                                 qint16 orientation)
{
    BarcodeHandle handle;
    if (const int rotation = rotationForOrientation(orientation))
        handle.setRotation(rotation);
    handle.setText(barcodeData(contents));
    handle.setPrintText(false);
    if (const long eCode = handle.setBCType(barcodeID)) {
        logFailure("BCSetBCType", eCode);
        return false;
    }
    if (const long eCode = handle.check()) {
        logFailure("BCCheck", eCode);
        return false;
    }
    if (const long eCode = handle.create()) {
        logFailure("BCCreate", eCode);
        return false;
    }
    // Modules stay sharp: the image is scaled as it is drawn, never smoothed.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, handle.bitmap());
    painter.restore();
    return true;
}

bool ZPRBarcodeView::printField(QPainter& painter, const ZPRFormField& field, float pageHeight)
{
    if (!field.barcodeView)
        return false;
    const QRectF& frame = field.barcodeView->frame;
    const QRectF sheet = PageCoords{pageHeight}.toQt(frame.x(), frame.y(), frame.width(), frame.height());
    return drawBarcode(painter, field_layout::barcodeRect(sheet), field.barcodeView->contents, qint16(field.barcode()),
                       qint16(field.justification()));
}

ZPRBarcodeView* ZPRBarcodeView::makeForField(const ZPRFormField& field, QWidget* pageView)
{
    auto* view = new ZPRBarcodeView(pageView);
    refreshForField(*view, field);
    return view;
}

void ZPRBarcodeView::refreshForField(QWidget& view, const ZPRFormField& field)
{
    auto* barcode = qobject_cast<ZPRBarcodeView*>(&view);
    if (!barcode || !field.barcodeView)
        return;
    barcode->initTBarcodeLibrary(qint16(field.barcode()), qint16(field.justification()), field.barcodeView->pageHeight);
    barcode->setContents(field.barcodeView->contents);
}

void ZPRBarcodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBarcode(painter, field_layout::barcodeRect(QRectF(rect())), m_contents, m_barcodeID, m_orientation);
}

void ZPRBarcodeView::buildBarcodeMenu(QMenu& menu)
{
    QFile file(platform::bundleResource(QStringLiteral("BarCodes.xml")));
    if (!file.open(QIODevice::ReadOnly)) {
        platform::systemLog(QStringLiteral("BarCodes.xml File Error:  ") + file.errorString());
        return;
    }
    const std::optional<QList<BarcodeEntry>> entries = barcodeEntries(file.readAll());
    if (!entries)
        return;
    for (const BarcodeEntry& entry : *entries)
        menu.addAction(entry.label)->setData(entry.tag);
}

std::optional<QList<ZPRBarcodeView::BarcodeEntry>> ZPRBarcodeView::barcodeEntries(const QByteArray& bytes)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_latin1);
    if (!parsed) {
        platform::systemLog(QStringLiteral("BarCodes.xml Parse Error:  %1 at offset %2")
                                .arg(QString::fromUtf8(parsed.description()))
                                .arg(parsed.offset));
        return std::nullopt;
    }
    QList<BarcodeEntry> entries;
    for (const pugi::xpath_node& node : document.select_nodes("./BarCodes/BarCode")) {
        // Attribute names in any case; the last of a name wins.
        QString label, code;
        for (const pugi::xml_attribute& attribute : node.node().attributes()) {
            const QString name = QString::fromUtf8(attribute.name());
            if (name.compare(QLatin1String("label"), Qt::CaseInsensitive) == 0)
                label = QString::fromUtf8(attribute.value());
            else if (name.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0)
                code = QString::fromUtf8(attribute.value());
        }
        if (!label.isEmpty() && !code.isEmpty())
            entries.append({label, tagFromCode(code)});
    }
    return entries;
}
