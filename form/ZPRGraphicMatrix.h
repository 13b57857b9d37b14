#pragma once
// A repeated box or line grid (MTX record); read and written back, never drawn.
#include "form/KeptRecord.h"

class ZPRGraphicMatrix : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 12); }
};
