#pragma once
// A picture stored inside its record (PNG record).
#include "form/KeptRecord.h"

class ZPRPNGGraphic : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 15); }
};
