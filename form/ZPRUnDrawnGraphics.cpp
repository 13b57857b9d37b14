// The two graphic records a page carries without drawing them: pictures kept in outside files
// (GFX) and repeated grids (MTX).
#include "base/ZPRUtilities.h"
#include "form/RecordColumns.h"
#include "form/ZPRGraphicMatrix.h"
#include "form/ZPROldGraphics.h"

using namespace RecordColumns;

// The tag in column 0 is neither read nor checked here. Padding a copy lets a short record be read
// up to index 7 and leaves the caller's list as it was.
void ZPROldGraphics::load(const QStringList& columns)
{
    QStringList c = columns;
    ZPRUtilities::validateArray(c, 8);
    x = toInt(c[1]);
    y = toInt(c[2]);
    fileName = c[3];
    fileExtension = c[4];
    // These columns are narrowed to one byte: values from -128 to 127 survive, while 256 would be
    // kept, and written back, as 0.
    hideOnDisplay = qint8(toInt(c[5]));
    hideOnClientPrintout = qint8(toInt(c[6]));
    hideOnServerPrintout = qint8(toInt(c[7]));
}

void ZPROldGraphics::save(ZPRFileObject& file) const
{
    // The columns stand in the order in which load reads them; a change to one method needs the
    // same change in the other.
    file.writeRecord({QStringLiteral("GFX"), fromInt(x), fromInt(y), fileName, fileExtension, fromInt(hideOnDisplay),
                      fromInt(hideOnClientPrintout), fromInt(hideOnServerPrintout)});
}

void ZPRGraphicMatrix::load(const QStringList& columns)
{
    QStringList c = columns;
    ZPRUtilities::validateArray(c, 12);
    type = toInt(c[1]);
    // Measures, offsets and the element count are read as 16-bit numbers, while type, dash and
    // fill keep 32 bits.
    lineWidth = toInt16(c[2]);
    lineDash = toInt(c[3]);
    fill = toInt(c[4]);
    top = toInt16(c[5]);
    bottom = toInt16(c[6]);
    left = toInt16(c[7]);
    right = toInt16(c[8]);
    numberOfElements = toInt16(c[9]);
    horizontalOffset = toInt16(c[10]);
    verticalOffset = toInt16(c[11]);
}

void ZPRGraphicMatrix::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("MTX"), fromInt(type), fromInt(lineWidth), fromInt(lineDash), fromInt(fill),
                      fromInt(top), fromInt(bottom), fromInt(left), fromInt(right), fromInt(numberOfElements),
                      fromInt(horizontalOffset), fromInt(verticalOffset)});
}
