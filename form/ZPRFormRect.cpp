/*
 * Reads a box from its record, writes it back and paints it on a page. The loaded edges give a
 * height and width, and these with the line type decide one painter path, which serves for both
 * filling and stroking. Load has to run before the shape is asked for, because the path is built
 * from the derived sizes and not from the bottom and right edges. Drawing first checks visibility,
 * then fills, then strokes.
 */
#include "form/ZPRFormRect.h"

#include "form/PageDrawing.h"
#include "form/RecordColumns.h"
#include "form/ZPRFormLine.h"

#include <QPainter>
#include <QtMath>

using namespace RecordColumns;

namespace {

// Needs at least one point, since the first is dereferenced unchecked. Closing the path makes a
// stroke cover the last edge too.
QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo(*point);
    path.closeSubpath();
    return path;
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// The tangent arc of the HTML canvas (arcTo): a line from the current point towards the corner,
// then the arc of the radius that touches both that line and the line from the corner to the
// direction point. Degenerate cases only reach the corner.
void addTangentArc(QPainterPath& path, QPointF corner, QPointF direction, double radius)
{
    const QPointF toStart = path.currentPosition() - corner;
    const QPointF toEnd = direction - corner;
    const double startLength = length(toStart), endLength = length(toEnd);
    const double cross = toStart.x() * toEnd.y() - toStart.y() * toEnd.x();
    // With no length, no radius or all three points in line there is no usable angle: the
    // divisions below could be by zero, so a straight line is drawn instead.
    if (startLength == 0 || endLength == 0 || radius <= 0 || qFuzzyIsNull(cross)) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = toStart / startLength, u2 = toEnd / endLength;
    // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents
    // that.
    const double angle = std::acos(std::clamp(QPointF::dotProduct(u1, u2), -1.0, 1.0));
    const double tangent = radius / std::tan(angle / 2);
    const QPointF arcStart = corner + u1 * tangent, arcEnd = corner + u2 * tangent;
    const QPointF bisector = (u1 + u2) / length(u1 + u2);
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));
    // Qt's angles run counter-clockwise as seen on the y-down device.
    const auto degrees = [&](QPointF p) { return qRadiansToDegrees(std::atan2(centre.y() - p.y(), p.x() - centre.x())); };
    const double startAngle = degrees(arcStart);
    double sweep = degrees(arcEnd) - startAngle;
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes a
    // sweep of 20.
    if (sweep > 180)
        sweep -= 360;
    else if (sweep < -180)
        sweep += 360;
    path.lineTo(arcStart);
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

} // namespace

void ZPRFormRect::load(const QStringList& c)
{
    lineWidth = toInt16(c[1]);
    lineType = toInt(c[2]);
    fillPattern = toInt(c[3]);
    top = toInt16(c[4]);
    bottom = toInt16(c[5]);
    left = toInt16(c[6]);
    right = toInt16(c[7]);
    suppressPrinting = toFlag(c[8]);
    hideOnEntryScreen = toFlag(c[9]);
    hideOnClientPrintout = toFlag(c[10]);
    hideOnServerPrintout = toFlag(c[11]);
    lineColor = toInt(c[12]);
    identifier = toInt(c[13]);
    // The sizes are not in the record, so code that moves an edge later must update them as well.
    rectHeight = qint16(bottom - top);
    rectWidth = qint16(right - left);
}

void ZPRFormRect::save(ZPRFileObject& file) const
{
    // The order must mirror the column numbers in load, with the tag as column 0.
    file.writeRecord({QStringLiteral("BXS"), fromInt(lineWidth), fromInt(lineType), fromInt(fillPattern),
                      fromInt(top), fromInt(bottom), fromInt(left), fromInt(right), fromFlag(suppressPrinting),
                      fromFlag(hideOnEntryScreen), fromFlag(hideOnClientPrintout), fromFlag(hideOnServerPrintout),
                      fromInt(lineColor), fromInt(identifier)});
}

QPainterPath ZPRFormRect::shapePath(double pageHeight) const
{
    const PageCoords page{pageHeight};
    // Y is the lower edge measured up from the page bottom: page height 792, top 100 and height 50
    // give Y 642, and Y + H is 692, the upper edge.
    const double X = left, Y = pageHeight - top - rectHeight, W = rectWidth, H = rectHeight;
    const auto at = [&](double x, double y) { return page.toQt(x, y); };
    switch (lineType) {
    // The apex is the middle of the upper edge, so this triangle points up; the next three point
    // right, down and left.
    case 8: return polygonPath({at(X, Y), at(X + W / 2, Y + H), at(X + W, Y)});
    case 9: return polygonPath({at(X, Y + H), at(X + W, Y + H / 2), at(X, Y)});
    case 10: return polygonPath({at(X, Y + H), at(X + W / 2, Y), at(X + W, Y + H)});
    case 11: return polygonPath({at(X + W, Y + H), at(X, Y + H / 2), at(X + W, Y)});
    case 12:
    case 14: {
        QPainterPath oval;
        oval.addEllipse(page.toQt(X, Y, W, H));
        return oval;
    }
    case 13: {
        QPainterPath rounded;
        rounded.addRoundedRect(page.toQt(X, Y, W, H), 5, 5);
        return rounded;
    }
    case 16: {
        QPainterPath tab(at(X + W, Y));
        tab.lineTo(at(X + W, Y + H));
        addTangentArc(tab, at(X + W, Y + H), at(X, Y + H / 2), 30);
        addTangentArc(tab, at(X, Y + H / 2), at(X + W, Y), 30);
        return tab;
    }
    default:
        // Drawn from the lower-left corner along the lower edge, so dashes start where the
        // designer's drawing started them.
        return polygonPath({at(X, Y), at(X + W, Y), at(X + W, Y + H), at(X, Y + H)});
    }
}

QColor ZPRFormRect::fillColor() const
{
    switch (fillPattern) {
    case 2: return QColor::fromRgbF(0.88f, 0.88f, 0.88f);
    case 3: return QColor::fromRgbF(0.68f, 0.68f, 0.68f);
    case 4: return QColor::fromRgbF(0.48f, 0.88f, 0.88f);
    case 5: return Qt::black;
    case 6: return Qt::white;
    // Any other pattern, 0 and 1 included, gets zero alpha, which draw takes as no fill.
    default: return Qt::transparent;
    }
}

bool ZPRFormRect::isDrawn(bool printMode) const
{
    return !hiddenWithField && drawnInMode(printMode, hideOnEntryScreen, suppressPrinting, hideOnClientPrintout);
}

void ZPRFormRect::draw(QPainter& painter, double pageHeight, bool printMode) const
{
    if (!isDrawn(printMode))
        return;
    const QPainterPath shape = shapePath(pageHeight);
    const QColor fill = fillColor();
    if (fill.alpha() != 0)
        painter.fillPath(shape, fill);
    // Tested after the fill, so a box without a border still shows its colour.
    if (lineWidth <= 0)
        return;
    QPen pen = pagePen(Qt::black, lineWidth);
    ZPRFormLine::addDashedLineToBezier(pen, lineType);   // only the rectangle types have a pattern
    painter.strokePath(shape, pen);
}
