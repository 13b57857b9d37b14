#pragma once
// Where a field's value stands in its box: one rule for the screen and the printout, so that a
// printed value lands where the form window shows it, inside the field's rectangle. Boxes are in
// Qt coordinates (y down), one unit a point.
//
// A line of text is centred on the box's height. Plain text stands 2 points in from the side it is
// justified to (or in the middle); character-spaced and decimal-gap text is placed one character
// at a time, from the left 8 points in or from the right 4 points in, each character's own width
// included, so that the last one still ends inside the box.
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class ZPRFormField;

struct PlacedText {
    QString text;
    QPointF baseline;   // the left end of the text's baseline
};

namespace field_layout {

// The runs of `text` in `box`, drawn with `font`: one run for plain text, one a character for
// spaced text (gaps left out).
QList<PlacedText> place(const ZPRFormField& field, const QString& text, const QFont& font, const QRectF& box);

// The smallest size a text is drawn at to fit its box.
inline constexpr int kSmallestFittedSize = 6;

// The font a plain text is drawn in within a box `width` wide (the field's own box, not a
// control widened for typing): `font` where the text fits, else the largest smaller size at which
// it does, not below kSmallestFittedSize. Character-spaced text keeps its font: its boxes are
// pre-printed.
QFont fitted(const ZPRFormField& field, const QString& text, const QFont& font, double width);
// Whether the text stands inside that width in the font fitted() answers.
bool fitsBox(const ZPRFormField& field, const QString& text, const QFont& font, double width);

// The baseline's left end of a line `width` wide, justified as asked (1 left, 2 centre, 3 right).
QPointF plainOrigin(const QRectF& box, const QFont& font, double width, int justification);

// The check mark of a box: `mark` in `font`, its ink centred in the box; the left end of its
// baseline.
QPointF markOrigin(const QRectF& box, const QFont& font, const QString& mark);

// A barcode's image fills its box but for the first point on the left.
inline QRectF barcodeRect(const QRectF& box) { return box.adjusted(1, 0, 0, 0); }

} // namespace field_layout
