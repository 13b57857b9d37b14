#pragma once
// Up to three conditions on fields with an action and a message (ERR record).
#include "form/KeptRecord.h"

class ZPRErrorCheck : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 14); }
};
