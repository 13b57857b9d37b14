#pragma once
// One box or shape of the page (BXS record).
#include "form/ZPRFileObject.h"

#include <QColor>
#include <QPainterPath>
#include <QStringList>

class QPainter;

class ZPRFormRect {
public:
    // The record comes padded by the page (14 columns).
    void load(const QStringList& columns);
    void save(ZPRFileObject& file) const;

    // The shape of the line type in painter coordinates: rectangles (dashed for the dash types),
    // four triangles, an oval, a rounded rectangle, or the tab of type 16.
    QPainterPath shapePath(double pageHeight) const;
    // The fill of the fill pattern; transparent for the patterns without a colour.
    QColor fillColor() const;
    bool isDrawn(bool printMode) const;
    // Fills the shape, then, with a border width other than 0, strokes it in black.
    void draw(QPainter& painter, double pageHeight, bool printMode) const;

    qint16 lineWidth = 0;     // 0: no border
    qint32 lineType = 0;      // the shape
    qint32 fillPattern = 0;
    qint16 top = 0, bottom = 0, left = 0, right = 0;
    qint16 rectHeight = 0, rectWidth = 0;
    bool suppressPrinting = false, hideOnEntryScreen = false, hideOnClientPrintout = false,
         hideOnServerPrintout = false;
    qint32 lineColor = 0;     // carried, not applied
    qint64 identifier = 0;
    // Hidden on screen and paper with the field whose cell it makes (never saved).
    bool hiddenWithField = false;
};
