#pragma once
// One box or shape of the page (BXS record).
#include "form/KeptRecord.h"

class ZPRFormRect : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 14); }
};
