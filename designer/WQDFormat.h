#pragma once
// The format strings of dictionary columns: built from the item panel's format inputs, read back
// into them, and split into three parts for the form-design program. The inputs are a plain
// value; the item panel copies them to and from its controls.
#include "designer/WQDEntities.h"

#include <QString>

class QWidget;

struct FormatInputs {
    qint16 type = 0;            // the field type pop-up's index (0 to 5)
    qint16 charFormat = 0;      // 0 free, 1 FEIN, 2 PHONE, 3 SSN, 4 ZIP
    QString charMin, charMax;
    QString intMin, intMax;
    QString decPrecision, decMin, decMax;
    // Which group of inputs is shown; the character limits only while the format is free.
    bool charViewShown = false;
    bool intViewShown = false;
    bool decViewShown = false;
    bool charLimitsShown = true;
};

namespace WQDFormat {

// The format for the inputs. A free CHAR format without both limits answers the empty text;
// unless noAlerts, it also runs the "Entry error!" alert (over `window`) and sets *error.
QString GetFormatString(const FormatInputs& inputs, bool* error, bool noAlerts, QWidget* window = nullptr);
// Shows the inputs of `type`, empties them and fills them from `format`.
void SetFormattingOptions(FormatInputs& inputs, qint16 type, const QString& format);
// Selects the character format; its limits are shown only for the free format (0).
void SetCharFormattingOptions(FormatInputs& inputs, qint16 charFormat);

struct Parts { QString A, B, C; };
// The item's format as the three parts of the form-design program's record ("x1" marks a
// lower bound, "x2" an upper one, the bound's number in the following part).
Parts BreakFormatting(const WQDItem& item);

} // namespace WQDFormat
