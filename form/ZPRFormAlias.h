#pragma once
// Another name under which the form is known (FMA record).
#include "form/KeptRecord.h"

class ZPRFormAlias : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 6); }
};
