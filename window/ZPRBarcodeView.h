#pragma once
// A barcode field (value kinds 9 and 10) shows and prints its value as a barcode of its symbology
// (the field's `barcode` number) and orientation (its `justification`: 10 a quarter turn
// anticlockwise, 11 a quarter turn clockwise, 12 upside down, like rotated form texts). The symbol
// is rendered anew for every drawing, without human-readable text, and fills the rectangle it
// is drawn into. A value the symbology cannot encode, or a symbology number that is not known,
// draws nothing and leaves a line in the system log.
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QMenu;
class QPainter;
class ZPRFormField;

class ZPRBarcodeView : public QWidget {
    Q_OBJECT
public:
    explicit ZPRBarcodeView(QWidget* parent = nullptr);

    // Sent by the field when it loads and again before it prints.
    void initTBarcodeLibrary(qint16 barcodeID, qint16 orientation, float pageHeight);
    // Sent with every change of the field's value.
    void setContents(const QString& contents);
    QString contents() const { return m_contents; }
    qint16 barcodeID() const { return m_barcodeID; }
    qint16 orientation() const { return m_orientation; }

    // The symbol of `contents` drawn to fill `target` (painter coordinates). False when nothing
    // was drawn (the failure is in the system log).
    static bool drawBarcode(QPainter& painter, const QRectF& target, const QString& contents, qint16 barcodeID,
                            qint16 orientation);
    // A barcode field's printout, on a painter in page points (y down): its value in its
    // symbology and orientation, into its frame moved 1 point right and 3 points down.
    static bool printField(QPainter& painter, const ZPRFormField& field, float pageHeight);
    // The field's view on the page view (the page controls place and show it), and the view
    // brought up to the field's state after a change.
    static ZPRBarcodeView* makeForField(const ZPRFormField& field, QWidget* pageView);
    static void refreshForField(QWidget& view, const ZPRFormField& field);

    // One item per entry of the bundle's "BarCodes.xml", titled with its label and carrying its
    // symbology number as data (0 when the code does not read as a number). A file that cannot
    // be read or parsed leaves the menu as it was, with a log line.
    static void buildBarcodeMenu(QMenu& menu);
    // The entries of a "BarCodes.xml" text, in file order; nothing (with a log line) when it does not parse.
    struct BarcodeEntry {
        QString label;
        int tag = 0;
    };
    static std::optional<QList<BarcodeEntry>> barcodeEntries(const QByteArray& bytes);

protected:
    // Always from the view's own bounds, whatever part of it is redrawn.
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_contents;
    qint16 m_barcodeID = 0;
    qint16 m_orientation = 0;
    float m_pageHeight = 0;   // kept as the field gives it; the drawing does not need it
};
