#pragma once
// One straight line of the page (LNS record).
#include "form/KeptRecord.h"

class ZPRFormLine : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 13); }
};
