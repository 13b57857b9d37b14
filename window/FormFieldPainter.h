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
    void printText(const ZPRFormField& field, const QString& text);
    // Each character into a box of its own, from the left or, for other justifications, from the
    // right; decimal points (and with the spacing record's switch all punctuation) leave a gap.
    void drawSpaced(const ZPRFormField& field, const QString& text, const TextAttributes& attributes);
    // The decimal point replaced by a gap; every other character at its own width.
    void drawSpacedDecimal(const ZPRFormField& field, const QString& text, const TextAttributes& attributes);
    // The pass shared by both: the start x (the right edge less `rightCut` for right-to-left),
    // then per character either a gap or the character and a step.
    template <class Gap, class Step>
    void drawCharacters(const ZPRFormField& field, const QString& text, const TextAttributes& attributes,
                        double rightCut, Gap gap, Step step);

    QPainter* m_painter = nullptr;
    PageCoords m_page;
};
