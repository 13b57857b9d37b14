#pragma once
// A reference to an outside picture file (GFX record); read and written back, never drawn.
#include "form/KeptRecord.h"

class ZPROldGraphics : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 8); }
};
