#pragma once
// A picture stored inside its record (PNG record) as standard base64 of the PNG file's bytes.
#include "form/ZPRFileObject.h"

#include <QImage>
#include <QStringList>

class QPainter;

class ZPRPNGGraphic {
public:
    // Largest picture the decoder allocates, in megabytes; a bigger one draws nothing.
    static constexpr int kAllocationLimitMB = 64;

    // Pads the record to 15 columns, reads it and decodes the picture once.
    void load(const QStringList& columns);
    // Writes the record back as read, whether or not the picture decoded.
    void save(ZPRFileObject& file) const;

    // The picture from strict standard base64 (any character outside the alphabet, line breaks
    // included, refuses it) holding a PNG image; a null image when either fails or the image
    // would need more than the allocation limit.
    static QImage decodePicture(const QString& base64, int allocationLimitMB = kAllocationLimitMB);
    bool isDrawn(bool printMode) const { return printMode ? !hideOnClientPrintout : !hideOnDisplay; }
    // Draws the picture scaled into its box; nothing when it did not decode.
    void draw(QPainter& painter, double pageHeight, bool printMode) const;

    QString fileName;
    qint64 left = 0, right = 0, top = 0, bottom = 0;
    qint8 supressPrinting = 0;    // carried; drawing does not consult it
    qint8 hideOnDisplay = 0, hideOnClientPrintout = 0, hideOnServerPrintout = 0;
    qint16 windowsOffsetH = 0, windowsOffsetV = 0;
    qint64 lengthOfEncodedString = 0;   // written back as read, not recomputed
    QString base64EncodedString;
    qint64 rectHeight = 0, rectWidth = 0;
    QImage png;
    qint64 identifier = 0;
};
