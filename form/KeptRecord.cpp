/*
 * Copies the columns, then pads the copy in place, so the caller's list stays untouched.
 */
#include "form/KeptRecord.h"

#include "base/ZPRUtilities.h"

void KeptRecord::keep(const QStringList& columns, qsizetype count, Padding padding)
{
    record = columns;
    if (padding == Padding::Text)
        ZPRUtilities::validateTXTArray(record, count);
    else
        ZPRUtilities::validateArray(record, count);
}
