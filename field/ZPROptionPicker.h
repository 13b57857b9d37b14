#pragma once
// The control of an option-picker field: a pop-up list or a set of radio buttons with the
// titles and values of the field's OPL record.
#include "form/KeptRecord.h"

class ZPRFormField;

class ZPROptionPicker : public KeptRecord {
public:
    void load(const QStringList& columns, ZPRFormField* field)
    {
        keep(columns, 3);
        parentField = field;
    }

    ZPRFormField* parentField = nullptr;
};
