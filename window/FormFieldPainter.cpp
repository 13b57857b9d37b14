#include "window/FormFieldPainter.h"

#include "field/ZPRFormField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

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
    painter.save();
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

void FormFieldPainter::printCheckBox(const ZPRFormField& field)
{
    QPainter& painter = *m_painter;
    const double size = double(field.bottom - field.top);
    const double H = m_page.pageHeight;
    // A mark drawn into the frame moved 2 points right, from its top.
    const auto mark = [&](const QString& text, const QString& family) {
        TextAttributes attributes{markFont(family, size)};
        const QRectF frame = field.frameRect.translated(2, 0);
        drawText(painter, QPointF(frame.x(), frame.y() + frame.height() - QFontMetricsF(attributes.font).height()),
                 text, attributes);
    };
    switch (field.checkboxPrintMode()) {
    case 0:
        mark(QStringLiteral("X"), QStringLiteral("Courier New"));
        break;
    case 1:
        mark(QStringLiteral("X"), QStringLiteral("Helvetica"));
        break;
    case 2: {
        painter.setPen(QPen(Qt::black, 2));
        const double left = double(field.left()) + 2, right = double(field.right()) + 2;
        const double top = H + 4 - double(field.top), bottom = H + 4 - double(field.bottom);
        painter.drawLine(m_page.toQt(left, top), m_page.toQt(right, bottom));
        painter.drawLine(m_page.toQt(right, top), m_page.toQt(left, bottom));
        break;
    }
    case 3:
        mark(QString(QChar(0x221A)), QStringLiteral("Courier New"));
        break;
    case 4:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(m_page.toQt(double(field.left()), H - double(field.top) - double(field.fieldHeight()),
                                        double(field.fieldWidth()), double(field.fieldHeight())));
        break;
    default:
        break;
    }
}

void FormFieldPainter::printText(const ZPRFormField& field, const QString& text)
{
    TextAttributes attributes{ZPRFormField::fieldFont(field.fontName(), double(field.fontSize()))};
    if (field.justification() == 2)
        attributes.alignment = Qt::AlignHCenter;
    else if (field.justification() == 3)
        attributes.alignment = Qt::AlignRight;
    const QFontMetricsF metrics(attributes.font);
    const double x = field.justification() == 3 ? double(field.right()) - std::trunc(metrics.horizontalAdvance(text))
                                              : double(field.left()) + 5;
    if (field.spacingValid && field.spacing.useCharacterSpacing)
        drawSpaced(field, text, attributes);
    else if (field.spacing.replaceDecimalWithSpacing)
        drawSpacedDecimal(field, text, attributes);
    else
        drawText(*m_painter, QPointF(x, m_page.pageHeight - double(field.top) - metrics.height() + 4), text, attributes);
}

template <class Gap, class Step>
void FormFieldPainter::drawCharacters(const ZPRFormField& field, const QString& text, const TextAttributes& attributes,
                                      double rightCut, Gap gap, Step step)
{
    const QRectF frame = field.frameRect;
    const bool fromLeft = field.justification() == 1;
    const double direction = fromLeft ? 1 : -1;
    const double y = std::trunc(frame.y());
    double x = fromLeft ? std::trunc(frame.x()) + 8 : std::trunc(frame.x() + frame.width() - rightCut) - 4;
    const QFontMetricsF metrics(attributes.font);
    // One character at a time, never a byte of an encoded text.
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text.at(fromLeft ? k : text.size() - 1 - k);
        if (gap(c)) {
            x += direction * field.spacing.pixelsToReplaceDecimal;
            continue;
        }
        drawText(*m_painter, QPointF(x, y), QString(c), attributes);
        x += direction * step(c, metrics);
    }
}

void FormFieldPainter::drawSpaced(const ZPRFormField& field, const QString& text, const TextAttributes& attributes)
{
    const double base = field.spacingAdjustment4 ? 4 : field.spacingAdjustment3 ? 7 : field.spacingAdjustment2 ? 8 : 5;
    const Spacing& spacing = field.spacing;
    drawCharacters(
        field, text, attributes, field.kansasFormNeedsTweaking ? 10 : 0,
        [&](QChar c) {
            return (spacing.replaceDecimalWithSpacing && c == QLatin1Char('.'))
                   || (spacing.applyDecimalSpacingForAllPunctuation && charIsPunctuation(c));
        },
        [&](QChar c, const QFontMetricsF& metrics) {
            const double step = spacing.pixelsBetweenCharacters + base;
            return step != 0 ? step : std::trunc(metrics.horizontalAdvance(c));
        });
}

void FormFieldPainter::drawSpacedDecimal(const ZPRFormField& field, const QString& text,
                                         const TextAttributes& attributes)
{
    drawCharacters(
        field, text, attributes, field.kansasFormNeedsTweaking ? 12 : 0,
        [&](QChar c) { return field.spacing.replaceDecimalWithSpacing && c == QLatin1Char('.'); },
        [](QChar c, const QFontMetricsF& metrics) { return std::trunc(metrics.horizontalAdvance(c)); });
}

void FormFieldPainter::drawText(QPainter& painter, QPointF at, const QString& text, const TextAttributes& attributes)
{
    const QFontMetricsF metrics(attributes.font);
    const QPointF lowerLeft = m_page.toQt(at.x(), at.y());
    painter.setFont(attributes.font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(lowerLeft.x(), lowerLeft.y() - metrics.descent()), text);
}
