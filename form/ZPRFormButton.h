#pragma once
// A push button or check box of the page with its script (BTN record); never written back.
#include "form/KeptRecord.h"

class ZPRFormButton : public KeptRecord {
public:
    void load(const QStringList& columns) { keep(columns, 12, Padding::Text); }
};
