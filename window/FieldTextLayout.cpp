#include "window/FieldTextLayout.h"

#include "field/ZPRFormField.h"
#include "window/FormFieldPainter.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace field_layout {

namespace {

// The baseline of one line centred on the box's height.
double centredBaseline(const QRectF& box, const QFontMetricsF& metrics)
{
    return box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
}

// Characters one at a time, from the left or (other justifications) from the right; `gap` says
// which leave a gap instead, `step` how far a drawn one moves on.
template <class Gap, class Step>
QList<PlacedText> placeCharacters(const ZPRFormField& field, const QString& text, const QFont& font, const QRectF& box,
                                  double rightCut, Gap gap, Step step)
{
    const QFontMetricsF metrics(font);
    const bool fromLeft = field.justification() == 1;
    const double direction = fromLeft ? 1 : -1;
    const double y = centredBaseline(box, metrics);
    double x = fromLeft ? std::trunc(box.left()) + 8 : std::trunc(box.right() - rightCut) - 4;
    QList<PlacedText> placed;
    placed.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text.at(fromLeft ? k : text.size() - 1 - k);
        if (gap(c)) {
            x += direction * field.spacing.pixelsToReplaceDecimal;
            continue;
        }
        // From the right a character ends at x, so the first one stays inside the box.
        const double left = fromLeft ? x : x - std::trunc(metrics.horizontalAdvance(c));
        placed.append({QString(c), QPointF(left, y)});
        x += direction * step(c, metrics);
    }
    return placed;
}

bool isPlaced(const ZPRFormField& field)
{
    return (field.spacingValid && field.spacing.useCharacterSpacing) || field.spacing.replaceDecimalWithSpacing;
}

// The width a plain line may take: the box less the 2 points it stands in from its side.
double roomIn(const ZPRFormField& field, double width) { return field.justification() == 2 ? width : width - 2; }

int sizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF()); }

} // namespace

namespace {

// Whether the text surely fits without laying it out: no wider than its characters at the
// font's widest, which most texts of a set are far from.
bool surelyFits(const QFontMetricsF& metrics, const QString& text, double room)
{
    return double(text.size()) * metrics.maxWidth() <= room;
}

} // namespace

QFont fitted(const ZPRFormField& field, const QString& text, const QFont& font, double width)
{
    if (text.isEmpty() || isPlaced(field))
        return font;
    const double room = roomIn(field, width);
    const QFontMetricsF metrics(font);
    if (surelyFits(metrics, text, room))
        return font;
    const double wide = metrics.horizontalAdvance(text);
    if (wide <= room || sizeOf(font) <= kSmallestFittedSize)
        return font;
    // Text widths scale with the size, nearly: start from the proportion and step down.
    QFont smaller = font;
    int size = std::clamp(int(std::floor(sizeOf(font) * room / wide)), kSmallestFittedSize, sizeOf(font) - 1);
    for (;; --size) {
        smaller.setPixelSize(size);
        if (size <= kSmallestFittedSize || QFontMetricsF(smaller).horizontalAdvance(text) <= room)
            return smaller;
    }
}

bool fitsBox(const ZPRFormField& field, const QString& text, const QFont& font, double width)
{
    if (text.isEmpty() || isPlaced(field))
        return true;
    const double room = roomIn(field, width);
    if (surelyFits(QFontMetricsF(font), text, room))
        return true;
    return QFontMetricsF(fitted(field, text, font, width)).horizontalAdvance(text) <= room;
}

QPointF plainOrigin(const QRectF& box, const QFont& font, double width, int justification)
{
    const QFontMetricsF metrics(font);
    const double x = justification == 3 ? box.right() - 2 - width
                     : justification == 2 ? box.left() + (box.width() - width) / 2
                                          : box.left() + 2;
    return {x, centredBaseline(box, metrics)};
}

QPointF markOrigin(const QRectF& box, const QFont& font, const QString& mark)
{
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(mark);
    return box.center() - ink.center();
}

QList<PlacedText> place(const ZPRFormField& field, const QString& text, const QFont& font, const QRectF& box)
{
    const Spacing& spacing = field.spacing;
    if (field.spacingValid && spacing.useCharacterSpacing) {
        const double base = field.spacingAdjustment4   ? 4
                            : field.spacingAdjustment3 ? 7
                            : field.spacingAdjustment2 ? 8
                                                       : 5;
        return placeCharacters(
            field, text, font, box, field.kansasFormNeedsTweaking ? 10 : 0,
            [&](QChar c) {
                return (spacing.replaceDecimalWithSpacing && c == QLatin1Char('.'))
                       || (spacing.applyDecimalSpacingForAllPunctuation && FormFieldPainter::charIsPunctuation(c));
            },
            [&](QChar c, const QFontMetricsF& metrics) {
                const double step = spacing.pixelsBetweenCharacters + base;
                return step != 0 ? step : std::trunc(metrics.horizontalAdvance(c));
            });
    }
    if (spacing.replaceDecimalWithSpacing)
        return placeCharacters(
            field, text, font, box, field.kansasFormNeedsTweaking ? 12 : 0,
            [](QChar c) { return c == QLatin1Char('.'); },
            [](QChar c, const QFontMetricsF& metrics) { return std::trunc(metrics.horizontalAdvance(c)); });
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    return {{text, plainOrigin(box, font, width, int(field.justification()))}};
}

} // namespace field_layout
