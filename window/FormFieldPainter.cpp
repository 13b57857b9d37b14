/*
 * Prints a field's value as a check mark, as text or through the installed barcode function,
 * depending on which parts the field has. print sets the painter and page height that the private
 * helpers rely on, so they work only during that call. Text is placed in Qt coordinates by the
 * field_layout functions, turned into a y-up line corner by lineCorner, and turned back by
 * drawText just before painting.
 */
#include "window/FormFieldPainter.h"

#include "field/ZPRFormField.h"
#include "window/FieldTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// One function shared by all painters; as a local static it exists before its first use, whatever
// the start-up order.
FormFieldPainter::BarcodePrinter& barcodePrinter()
{
    static FormFieldPainter::BarcodePrinter printer;
    return printer;
}

// The check mark's font, Arial when the named one is not installed.
QFont markFont(const QString& family, double size) { return ZPRFormField::fieldFont(family, size); }

} // namespace

void FormFieldPainter::setBarcodePrinter(BarcodePrinter printer) { barcodePrinter() = std::move(printer); }

bool FormFieldPainter::charIsPunctuation(QChar c)
{
    return QStringView(u"*+,-/:_;").contains(c);
}

void FormFieldPainter::draw(QPainter&, const ZPRFormField&, float) {}

void FormFieldPainter::print(QPainter& painter, const ZPRFormField& field, float pageHeight, qint64)
{
    if (field.neverPrint() || field.hideOnClientPrintout() || field.hiddenByRule)
        return;
    m_painter = &painter;
    m_page = PageCoords{pageHeight};
    // Pens, brushes and fonts set for this field must not carry over to the next one.
    painter.save();
    // A field with a control prints its mark or nothing; any picker or text it also has is passed
    // over.
    if (field.fieldControl) {
        if (field.fieldControl->state != 0)
            printCheckBox(field);
    } else {
        if (field.optionPicker)
            printText(field, field.optionPicker->optionPickerValue());
        if (field.textField) {
            if (!isBarcodeAllow(field.allow()))
                printText(field, field.textField->text);
            else if (barcodePrinter())
                barcodePrinter()(painter, field, pageHeight);
        }
    }
    painter.restore();
    m_painter = nullptr;
}

QRectF FormFieldPainter::box(const ZPRFormField& field) const
{
    const QRectF& frame = field.frameRect;
    return m_page.toQt(frame.x(), frame.y(), frame.width(), frame.height());
}

void FormFieldPainter::printCheckBox(const ZPRFormField& field)
{
    QPainter& painter = *m_painter;
    const QRectF square = box(field);
    // A mark's ink in the middle of its square, as the screen's check box shows it.
    const auto mark = [&](const QString& text, const QString& family) {
        // The font size is the field's height: top 100 and bottom 112 give a mark of size 12.
        TextAttributes attributes{markFont(family, double(field.bottom - field.top))};
        const QPointF baseline = field_layout::markOrigin(square, attributes.font, text);
        drawText(painter, lineCorner(baseline, attributes.font), text, attributes);
    };
    switch (field.checkboxPrintMode()) {
    case 0:
        mark(QStringLiteral("X"), QStringLiteral("Courier New"));
        break;
    case 1:
        mark(QStringLiteral("X"), QStringLiteral("Helvetica"));
        break;
    case 2: {
        // Two strokes corner to corner, their ends inside the square.
        painter.setPen(QPen(Qt::black, 2));
        const QRectF inner = square.adjusted(1, 1, -1, -1);
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    }
    case 3:
        mark(QString(QChar(0x221A)), QStringLiteral("Courier New"));
        break;
    case 4:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(square);
        break;
    // An unknown print mode leaves the box empty, even though it is checked.
    default:
        break;
    }
}

QPointF FormFieldPainter::lineCorner(QPointF baseline, const QFont& font) const
{
    // With a page height of 792, a baseline at 100 and a descent of 3, the corner is at 792 - 100
    // - 3 = 689. drawText takes the descent off again, so both must measure the same font.
    return {baseline.x(), m_page.pageHeight - baseline.y() - QFontMetricsF(font).descent()};
}

void FormFieldPainter::printText(const ZPRFormField& field, const QString& text)
{
    const QRectF place = box(field);
    // A text wider than its box is drawn smaller, as the screen shows it.
    TextAttributes attributes{
        field_layout::fitted(field, text, ZPRFormField::fieldFont(field.fontName(), double(field.fontSize())), place.width())};
    if (field.justification() == 2)
        attributes.alignment = Qt::AlignHCenter;
    else if (field.justification() == 3)
        attributes.alignment = Qt::AlignRight;
    // The runs are measured with the fitted font and must be drawn with it too. Where the decimal
    // point becomes a gap, 12.5 gives three runs, one a digit.
    for (const PlacedText& run : field_layout::place(field, text, attributes.font, place))
        drawText(*m_painter, lineCorner(run.baseline, attributes.font), run.text, attributes);
}

void FormFieldPainter::drawText(QPainter& painter, QPointF at, const QString& text, const TextAttributes& attributes)
{
    const QFontMetricsF metrics(attributes.font);
    const QPointF lowerLeft = m_page.toQt(at.x(), at.y());
    painter.setFont(attributes.font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(lowerLeft.x(), lowerLeft.y() - metrics.descent()), text);
}
