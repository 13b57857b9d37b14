#include "field/ZPRRule.h"

#include "app/base/ZPRUtilities.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"

void ZPRRule::loadColumns(const QStringList& columns)
{
    QStringList padded = columns;
    ZPRUtilities::validateArray(padded, 8);
    fieldName = padded[1];
    fieldCheck = RecordColumns::toInt(padded[2]);
    checkAgainst = padded[3];
    thenAction = RecordColumns::toInt(padded[4]);
    thenString = padded[5];
    elseAction = RecordColumns::toInt(padded[6]);
    elseString = padded[7];
    disabled = false;
    adjustedDH = false;
    decimalHandler = DecimalHandler{};
}

void ZPRRule::load(const QStringList& columns, ZPRFormField* owner)
{
    loadColumns(columns);
    fieldObject = owner;
    drawnTextObject = nullptr;
}

void ZPRRule::load(const QStringList& columns, ZPRFormText* owner)
{
    loadColumns(columns);
    fieldObject = nullptr;
    drawnTextObject = owner;
}

QString ZPRRule::columnsText() const
{
    using RecordColumns::fromInt;
    return QStringList{fieldName, fromInt(fieldCheck), checkAgainst, fromInt(thenAction), thenString,
                       fromInt(elseAction), elseString}
        .join(QLatin1Char('\t'));
}

QString ZPRRule::save(ZPRFileObject&, const ZPRFormField* owner) const
{
    return owner && owner == fieldObject ? columnsText() : QString();
}

QString ZPRRule::save(ZPRFileObject&, const ZPRFormText* owner) const
{
    return owner && owner == drawnTextObject ? columnsText() : QString();
}

void ZPRRule::writeRuleLine(ZPRFileObject& file, const QString& tag, const QStringList& answers)
{
    QString line = tag;
    bool any = false;
    for (const QString& answer : answers) {
        if (answer.isEmpty())
            continue;
        line += QLatin1Char('\t') + answer;
        any = true;
    }
    if (any)
        file.writeKVBLine(line);
}
