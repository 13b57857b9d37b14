#pragma once
// How a page has its fields drawn. Fields carry no drawing of their own in the model: the form
// window's field presentation implements this and hands it to ZPRForm::draw, which calls it for
// every field in page order, after the static elements and before the watermark.
#include <QtGlobal>

class QPainter;
class ZPRFormField;

class ZPRFieldPainter {
public:
    virtual ~ZPRFieldPainter() = default;
    // On screen (the page view), in the page's painter coordinates.
    virtual void draw(QPainter& painter, const ZPRFormField& field, float pageHeight) = 0;
    // Into a printout; `printingPhase` is the print view's phase (0 outside a phased print).
    virtual void print(QPainter& painter, const ZPRFormField& field, float pageHeight, qint64 printingPhase) = 0;
};
