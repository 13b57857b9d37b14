#pragma once
// An optional page of the form set, shown while a field of this page meets a condition (OPF
// record). The page keeps two of each: one that is triggered and one the list is restored from.
#include "form/KeptRecord.h"

class ZPRForm;

class ZPROptionalForm : public KeptRecord {
public:
    void load(const QStringList& columns, ZPRForm* formPage);
    // Written back with the form name as read ("None" as an empty column).
    void save(ZPRFileObject& file) const;

    // The optional page's form name (its file name without ".ydl"); empty when the record says "None".
    QString formName;
    ZPRForm* formThisAppliesTo = nullptr;
};
