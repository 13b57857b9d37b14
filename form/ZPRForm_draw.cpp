// Drawing a whole page through one painter: the frame on screen, the static elements, the
// fields, and on printouts that are not final the records-copy watermark.
#include "form/ZPRForm.h"

#include "form/FormFonts.h"
#include "form/PageDrawing.h"
#include "form/ZPRFieldPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Light gray: two thirds white.
const QColor kLightGray = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
// A page of this certification level prints its fields only.
constexpr qint16 kFieldsOnlyCertification = 3;

} // namespace

void ZPRForm::setPrintMode(bool mode, qint64 stage)
{
    printMode = mode;
    printStage = stage;
}

void ZPRForm::draw(QPainter& painter, qint64 printingPhase, ZPRFieldPainter* fieldPainter) const
{
    const float height = pageHeightInPoints();
    const PageCoords page{height};
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (!printMode) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pagePen(kLightGray, 1));
        painter.drawRect(page.toQt(0, 0, pageWidthInPoints(), height));
    }
    if (!printMode || pgvData.certificationLevel != kFieldsOnlyCertification) {
        for (const auto& rect : formRects)
            rect->draw(painter, height, printMode);
        for (const auto& line : formLines)
            line->draw(painter, height, printMode);
        if (printMode)
            for (const auto& text : formTexts)
                text->print(painter);
        for (const auto& png : pngGraphics)
            png->draw(painter, height, printMode);
    }
    // A statement place without a statement stays blank on paper.
    const bool statementPage = printMode && (formIsAW2() || formIsA1099());
    if (fieldPainter)
        for (const auto& field : formFields) {
            if (statementPage && fieldInUnusedStatementPlace(*field))
                continue;
            if (printingPhase != 0 || printMode)
                fieldPainter->print(painter, *field, height, printingPhase);
            else
                fieldPainter->draw(painter, *field, height);
        }
    if (printMode && shouldDrawWatermark())
        drawWatermark(painter);
    painter.restore();
}

bool ZPRForm::shouldDrawWatermark() const
{
    return printStage <= 1 || formCannotBePrinted;
}

void ZPRForm::drawWatermark(QPainter& painter) const
{
    const QFont font = FormFonts::fontNamed(QStringLiteral("Times"), 72).value_or(FormFonts::sansFont(72));
    const QFontMetricsF metrics(font);
    const double width = pageWidthInPoints(), height = pageHeightInPoints();
    const QRectF area = PageCoords{height}.toQt(0, -100, width, height);
    // Six lines alternating between the two wordings, an empty line between each two; lines
    // that do not fit the area are left out. Outlines only, no fill.
    QPainterPath outlines;
    double lineTop = area.top();
    for (int line = 0; line < 11 && lineTop + metrics.lineSpacing() <= area.bottom(); ++line, lineTop += metrics.lineSpacing()) {
        if (line % 2 != 0)
            continue;
        const QString wording = line % 4 == 0 ? QStringLiteral("RECORDS COPY") : QStringLiteral("DO NOT FILE");
        const double x = area.left() + (width - metrics.horizontalAdvance(wording)) / 2;
        outlines.addText(QPointF(x, lineTop + metrics.ascent()), font, wording);
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(outlines, pagePen(kLightGray, 0.5));
    painter.restore();
}
