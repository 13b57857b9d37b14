#pragma once
// The sheets of one print job: page n of the job's list on sheet n, each sheet of the page's own
// paper size and in its orientation (landscape only when the page is wider than high), centred between the side
// margins and shrunk to fit between them when wider, and moved by the print offsets: a page
// lands 20 + 72 × hOffset points right of and 25 + 72 × vOffset points below the sheet's
// top-left corner (plus the centring).
#include "window/PayrollDataReader.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class ZPRFieldPainter;

class ZPRFormPrintView {
public:
    // Reads the offsets of the shared print-offset controller.
    ZPRFormPrintView();

    const ZPRFormArray& formSet() const { return m_formSet; }
    void setFormSet(const ZPRFormArray& pages) { m_formSet = pages; }
    // Makes sheet n (from 1) just before it prints; null ends the job there.
    using SheetMaker = std::function<std::unique_ptr<ZPRForm>(qint64 n)>;
    // The job's sheets made one at a time in place of a list, each dropped once printed (after
    // the next is made), so that a job of thousands of copies never holds more than two.
    void setSheetMaker(SheetMaker make, qint64 count)
    {
        m_makeSheet = std::move(make);
        m_formCount = count;
    }
    // The sheets of the job: the count given, but never more than the list holds.
    qint64 formCount() const;
    void setFormCount(qint64 count) { m_formCount = count; }
    qint64 printingPhase() const { return m_printingPhase; }
    void setPrintingPhase(qint64 phase) { m_printingPhase = phase; }
    // Draws the pages' fields; none draws no fields.
    void setFieldPainter(ZPRFieldPainter* painter) { m_fieldPainter = painter; }
    // Left and right, in points.
    void setSideMargins(double points) { m_sideMargins = points; }

    // Points: vOffset × 72 + 25 and −hOffset × 72 − 20.
    float verticalOffset() const { return m_verticalOffset; }
    float horizontalOffset() const { return m_horizontalOffset; }
    void setVerticalOffset(float points) { m_verticalOffset = points; }
    void setHorizontalOffset(float points) { m_horizontalOffset = points; }

    ZPRForm* currentForm() const { return m_currentForm; }
    // Sheet n (from 1) makes its page the current page and answers the page's rectangle with
    // the offsets as its origin. Nothing outside 1 to formCount.
    std::optional<QRectF> rectForPage(qint64 n);
    static QPageLayout::Orientation orientationFor(const ZPRForm& page);
    // The paper a page prints on: its own size, upright (the orientation turns it).
    static QPageSize paperFor(const ZPRForm& page);

    // Prints every sheet onto the printer: the full paper, no margins, telling `sheetPrinted`
    // (when set) of each sheet painted, then `goOn` (when set) of its number from 1, which stops
    // the job after that sheet when it answers false. False when the printer could not be
    // painted on, there was nothing to print or the job was stopped.
    bool print(QPrinter& printer, const std::function<void(const ZPRForm& page)>& sheetPrinted = {},
               const std::function<bool(qint64 n)>& goOn = {});
    // The current page drawn onto a sheet of that paper size, the painter in sheet points, y down.
    void drawSheet(QPainter& painter, const QSizeF& paper) const;

private:
    ZPRFormArray m_formSet;
    SheetMaker m_makeSheet;
    qint64 m_formCount = 0;
    qint64 m_printingPhase = 0;
    ZPRFieldPainter* m_fieldPainter = nullptr;
    double m_sideMargins = 0;
    float m_verticalOffset = 25;
    float m_horizontalOffset = -20;
    ZPRForm* m_currentForm = nullptr;
};
