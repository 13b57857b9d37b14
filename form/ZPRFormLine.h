#pragma once
// One straight line of the page (LNS record).
#include "form/FormRecords.h"
#include "form/ZPRFileObject.h"

#include <QPainterPath>
#include <QStringList>

class QPainter;
class QPen;

class ZPRFormLine {
public:
    // Columns past the record's end read as empty.
    void load(const QStringList& columns);
    void load(const FormRecord& columns);   // the page reads its line records from the views
    void save(ZPRFileObject& file) const;

    // Gives the pen the dash pattern of the line type (on and off lengths in points, phase 0);
    // types without a pattern stay solid. Used by lines and by dashed boxes.
    static void addDashedLineToBezier(QPen& pen, qint32 lineType);

    // The line from start to end point, in painter coordinates.
    QPainterPath path(double pageHeight) const;
    bool isDrawn(bool printMode) const;
    // Strokes the line in black with its width and dash pattern, when visible in this mode.
    void draw(QPainter& painter, double pageHeight, bool printMode) const;

    qint16 lineWidth = 0;
    qint32 lineType = 0;
    qint16 verticalStartPoint = 0, horizontalStartPoint = 0;
    qint16 verticalEndPoint = 0, horizontalEndPoint = 0;
    bool suppressPrinting = false, hideOnEntryScreen = false, hideOnClientPrintout = false,
         hideOnServerPrintout = false;
    qint32 lineColor = 0;     // carried, not applied
    qint64 identifier = 0;
};
