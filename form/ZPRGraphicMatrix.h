#pragma once
// A repeated box or line grid (MTX record); read and written back, never drawn.
#include "form/ZPRFileObject.h"

#include <QStringList>

class ZPRGraphicMatrix {
public:
    void load(const QStringList& columns);   // pads to 12 columns
    void save(ZPRFileObject& file) const;

    qint32 type = 0;
    qint16 lineWidth = 0;
    qint32 lineDash = 0, fill = 0;
    qint16 top = 0, bottom = 0, left = 0, right = 0;
    qint16 numberOfElements = 0, horizontalOffset = 0, verticalOffset = 0;
};
