/*
 * Reads a picture record, decodes its text once and paints the result into a box on the page. The
 * text and the decoded image are both kept: save writes the text, while draw looks only at the
 * image. Changing the text afterwards therefore has no effect on the drawing until decodePicture
 * is run on it again.
 */
#include "form/ZPRPNGGraphic.h"

#include "base/ZPRUtilities.h"
#include "form/PageDrawing.h"
#include "form/RecordColumns.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

using namespace RecordColumns;

namespace {
// The visibility columns are read as integers and kept as one-byte values.
qint8 byteColumn(const QString& text) { return qint8(toInt(text)); }
} // namespace

void ZPRPNGGraphic::load(const QStringList& columns)
{
    QStringList c = columns;
    ZPRUtilities::validateArray(c, 15);
    fileName = c[1];
    left = toInt(c[2]);
    right = toInt(c[3]);
    top = toInt(c[4]);
    bottom = toInt(c[5]);
    supressPrinting = byteColumn(c[6]);
    hideOnDisplay = byteColumn(c[7]);
    hideOnClientPrintout = byteColumn(c[8]);
    hideOnServerPrintout = byteColumn(c[9]);
    windowsOffsetH = toInt16(c[10]);
    windowsOffsetV = toInt16(c[11]);
    lengthOfEncodedString = toInt(c[12]);
    base64EncodedString = c[13];
    identifier = toInt(c[14]);
    // Taken from the edges just read, so these two must follow them; they are not written back.
    rectHeight = bottom - top;
    rectWidth = right - left;
    png = decodePicture(base64EncodedString);
}

void ZPRPNGGraphic::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("PNG"), fileName, fromInt(left), fromInt(right), fromInt(top), fromInt(bottom),
                      fromInt(supressPrinting), fromInt(hideOnDisplay), fromInt(hideOnClientPrintout),
                      fromInt(hideOnServerPrintout), fromInt(windowsOffsetH), fromInt(windowsOffsetV),
                      fromInt(lengthOfEncodedString), base64EncodedString, fromInt(identifier)});
}

QImage ZPRPNGGraphic::decodePicture(const QString& base64, int allocationLimitMB)
{
    auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without error to no bytes, so it needs its own test.
    if (!decoded || base64.isEmpty())
        return {};
    // The buffer reads the decoded bytes in place, so they have to outlive the reader.
    QBuffer buffer(&*decoded);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(allocationLimitMB);
    return reader.read();
}

void ZPRPNGGraphic::draw(QPainter& painter, double pageHeight, bool printMode) const
{
    if (png.isNull() || !isDrawn(printMode))
        return;
    painter.save();
    // The second argument equals pageHeight - bottom: with a height of 792, top 100 and bottom 250
    // it is 792 - 100 - 150 = 542.
    painter.drawImage(PageCoords{pageHeight}.toQt(left, pageHeight - top - rectHeight, rectWidth, rectHeight), png);
    painter.restore();
}
