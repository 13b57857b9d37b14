/*
 * Reads a line record into fields, writes it back and strokes the line on a painter. Both load
 * overloads end in the one taking a FormRecord, so the column order is set there and has to match
 * the order in save. Drawing tests visibility first, then builds the pen, adds the dashes and
 * strokes the path.
 */
#include "form/ZPRFormLine.h"

#include "form/PageDrawing.h"
#include "form/RecordColumns.h"

#include <QPainter>
#include <vector>

using namespace RecordColumns;

void ZPRFormLine::load(const QStringList& columns)
{
    // The views point into the caller's strings and last only for this call; the fields keep
    // numbers and flags, never a view.
    const std::vector<QStringView> views(columns.begin(), columns.end());
    load(FormRecord(views.data(), qsizetype(views.size())));
}

void ZPRFormLine::load(const FormRecord& c)
{
    lineWidth = toInt16(c[1]);
    lineType = toInt(c[2]);
    verticalStartPoint = toInt16(c[3]);
    horizontalStartPoint = toInt16(c[4]);
    verticalEndPoint = toInt16(c[5]);
    horizontalEndPoint = toInt16(c[6]);
    suppressPrinting = toFlag(c[7]);
    hideOnEntryScreen = toFlag(c[8]);
    hideOnClientPrintout = toFlag(c[9]);
    hideOnServerPrintout = toFlag(c[10]);
    lineColor = toInt(c[11]);
    identifier = toInt(c[12]);
}

void ZPRFormLine::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("LNS"), fromInt(lineWidth), fromInt(lineType), fromInt(verticalStartPoint),
                      fromInt(horizontalStartPoint), fromInt(verticalEndPoint), fromInt(horizontalEndPoint),
                      fromFlag(suppressPrinting), fromFlag(hideOnEntryScreen), fromFlag(hideOnClientPrintout),
                      fromFlag(hideOnServerPrintout), fromInt(lineColor), fromInt(identifier)});
}

void ZPRFormLine::addDashedLineToBezier(QPen& pen, qint32 lineType)
{
    double on = 0, off = 0;
    switch (lineType) {
    case 2: on = 5, off = 5; break;
    case 3: on = 10, off = 5; break;
    case 4: on = 5, off = 10; break;
    case 5: on = 2, off = 1; break;
    case 6: on = 1, off = 1; break;
    case 7: on = 1, off = 2; break;
    case 30: on = 1, off = 20; break;
    default: return;
    }
    // Qt measures dashes in pen widths; a zero-width pen measures them in device pixels.
    const double unit = pen.widthF() > 0 ? pen.widthF() : 1;
    // With type 3 and a width of 2, 10 and 5 points become 5 and 2.5 pen widths, which Qt scales
    // back to 10 and 5.
    pen.setDashPattern({on / unit, off / unit});
    pen.setDashOffset(0);
}

QPainterPath ZPRFormLine::path(double pageHeight) const
{
    const PageCoords page{pageHeight};
    // The stored vertical value is subtracted from the page height before conversion: on a page
    // 792 high, 100 is passed as 692.
    QPainterPath line(page.toQt(horizontalStartPoint, pageHeight - verticalStartPoint));
    line.lineTo(page.toQt(horizontalEndPoint, pageHeight - verticalEndPoint));
    return line;
}

bool ZPRFormLine::isDrawn(bool printMode) const
{
    // hideOnServerPrintout is not passed, so it has no effect on drawing.
    return drawnInMode(printMode, hideOnEntryScreen, suppressPrinting, hideOnClientPrintout);
}

void ZPRFormLine::draw(QPainter& painter, double pageHeight, bool printMode) const
{
    if (!isDrawn(printMode))
        return;
    QPen pen = pagePen(Qt::black, lineWidth);
    // The pen needs its width before this call, since the dash lengths are divided by it.
    addDashedLineToBezier(pen, lineType);
    painter.strokePath(path(pageHeight), pen);
}
