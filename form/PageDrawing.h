#pragma once
// What every drawn element of a page shares: the page coordinates its drawing rules are written
// in, the visibility rule of screen and print, and the stroke pen.
//
// Page coordinates are points from the page's lower-left corner with y upwards; the painter keeps
// Qt's top-left origin with y downwards (1 unit = 1 point; the caller scales for zoom or device
// resolution). Every page point passes through PageCoords once. The painter is never flipped:
// that would mirror every glyph and picture.
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>

struct PageCoords {
    double pageHeight = 0;

    QPointF toQt(double x, double y) const { return {x, pageHeight - y}; }
    // The rectangle whose lower-left corner is (x, y).
    QRectF toQt(double x, double y, double width, double height) const
    {
        return {x, pageHeight - y - height, width, height};
    }
};

// Lines and boxes: on screen unless hidden on the entry screen; in print unless printing is
// suppressed or the element is hidden on the client's printout.
inline bool drawnInMode(bool printMode, bool hideOnEntryScreen, bool suppressPrinting, bool hideOnClientPrintout)
{
    return printMode ? !(suppressPrinting || hideOnClientPrintout) : !hideOnEntryScreen;
}

// A pen as the page strokes: butt ends and mitred corners, so dashes and corners come out as
// designed. Width 0 is the thinnest line the device draws.
inline QPen pagePen(const QColor& color, double width)
{
    QPen pen(color, width < 0 ? 0 : width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}
