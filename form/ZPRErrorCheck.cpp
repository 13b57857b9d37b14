/*
 * Converts an error check between its 14-column record and its fields: three conditions joined by
 * two and/or codes, then the warn flag and the message. Conditions are held as numbers and written
 * back as text, so load() and save() must agree on the column order.
 */
#include "form/ZPRErrorCheck.h"

#include "base/ZPRUtilities.h"
#include "form/NameCompare.h"
#include "form/ZPRFileObject.h"

#include <array>

namespace {

// A condition's code is its position here plus one: "is blank" is 1, "does not equal field" is 11.
// Inserting or reordering entries changes the codes.
const std::array<const char*, 11> kConditions = {
    "is blank", "is not blank", "is checked", "is not checked", "is over", "is under",
    "fails range check", "contains", "does not contain", "equals field", "does not equal field"};

} // namespace

qint32 ZPRErrorCheck::stringToError(const QString& text)
{
    for (size_t i = 0; i < kConditions.size(); ++i)
        if (NameCompare::sameName(text, QLatin1String(kConditions[i])))
            return qint32(i + 1);
    // 0 means no listed condition; errorToString() writes it as an empty text.
    return 0;
}

QString ZPRErrorCheck::errorToString(qint32 code)
{
    return code >= 1 && code <= qint32(kConditions.size()) ? QLatin1String(kConditions[size_t(code - 1)]) : QString();
}

qint32 ZPRErrorCheck::stringToErrorBoolean(const QString& text)
{
    if (NameCompare::sameName(text, QStringLiteral("and")))
        return 1;
    // 3 covers every other text, the empty one included, and is written back empty.
    return NameCompare::sameName(text, QStringLiteral("or")) ? 2 : 3;
}

QString ZPRErrorCheck::errorBooleanToString(qint32 code)
{
    return code == 1 ? QStringLiteral("and") : (code == 2 ? QStringLiteral("or") : QString());
}

void ZPRErrorCheck::load(const QStringList& columns)
{
    QStringList c = columns;
    // Works on a copy, as padding changes the list. Column 0 is not read; save() puts "ERR" there.
    ZPRUtilities::validateArray(c, 14);
    fieldNameToCheck1 = c[1];
    errorCheck1 = stringToError(c[2]);
    whatToCheck1 = c[3];
    errorBoolean1 = stringToErrorBoolean(c[4]);
    fieldNameToCheck2 = c[5];
    errorCheck2 = stringToError(c[6]);
    whatToCheck2 = c[7];
    errorBoolean2 = stringToErrorBoolean(c[8]);
    fieldNameToCheck3 = c[9];
    errorCheck3 = stringToError(c[10]);
    whatToCheck3 = c[11];
    // Any text other than "warn" clears the flag, and save() then writes "cancel".
    warn = NameCompare::sameName(c[12], QStringLiteral("warn"));
    message = c[13];
}

void ZPRErrorCheck::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("ERR"), fieldNameToCheck1, errorToString(errorCheck1), whatToCheck1,
                      errorBooleanToString(errorBoolean1), fieldNameToCheck2, errorToString(errorCheck2), whatToCheck2,
                      errorBooleanToString(errorBoolean2), fieldNameToCheck3, errorToString(errorCheck3), whatToCheck3,
                      warn ? QStringLiteral("warn") : QStringLiteral("cancel"), message});
}
