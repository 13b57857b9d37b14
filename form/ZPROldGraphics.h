#pragma once
// A reference to an outside picture file (GFX record); read and written back, never drawn.
#include "form/ZPRFileObject.h"

#include <QStringList>

class ZPROldGraphics {
public:
    void load(const QStringList& columns);   // pads to 8 columns
    void save(ZPRFileObject& file) const;

    qint64 x = 0, y = 0;
    QString fileName, fileExtension;
    qint8 hideOnDisplay = 0, hideOnClientPrintout = 0, hideOnServerPrintout = 0;   // integer columns
};
