#pragma once
// How the form window draws fields into a page's painter. On screen fields are live controls over
// the page view (ZPRPageControls) and draw nothing here; in a printout each field draws its value
// straight onto the sheet: check boxes by their print mode, option pickers by their value, text
// plainly or placed one character per pre-printed box.
#include "form/PageDrawing.h"
#include "form/ZPRFieldPainter.h"

#include <QFont>
#include <QString>
#include <functional>

class FormFieldPainter : public ZPRFieldPainter {
public:
    // What a printed text is drawn with: the field's font and the paragraph alignment.
    struct TextAttributes {
        QFont font;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // Barcode fields print through the barcode view. Empty: barcodes print nothing.
    using BarcodePrinter = std::function<void(QPainter&, const ZPRFormField&, float pageHeight)>;
    static void setBarcodePrinter(BarcodePrinter printer);

    void draw(QPainter& painter, const ZPRFormField& field, float pageHeight) override;
    void print(QPainter& painter, const ZPRFormField& field, float pageHeight, qint64 printingPhase) override;

    // The punctuation that character spacing may replace by a gap: * + , - / : _ ; (not ".").
    static bool charIsPunctuation(QChar c);

protected:
    // Every text of a printout ends here: `at` is the lower-left corner of the text's line, in
    // page coordinates (y up). Tests read the places from here.
    virtual void drawText(QPainter& painter, QPointF at, const QString& text, const TextAttributes& attributes);

private:
    void printCheckBox(const ZPRFormField& field);
    // The text in the field's box as the screen places it (FieldTextLayout): plainly, or one
    // character per pre-printed box with gaps for the decimal point or punctuation.
    void printText(const ZPRFormField& field, const QString& text);
    QRectF box(const ZPRFormField& field) const;
    // drawText's corner (the line's lower left, y up) of a text whose baseline starts at `baseline`.
    QPointF lineCorner(QPointF baseline, const QFont& font) const;

    QPainter* m_painter = nullptr;
    PageCoords m_page;
};
