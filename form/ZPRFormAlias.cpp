/*
 * Maps columns 1 to 5 of an FMA record to the fields in load, and save writes them back in the
 * same order behind the tag.
 */
#include "form/ZPRFormAlias.h"

#include "base/ZPRUtilities.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"

void ZPRFormAlias::load(const QStringList& columns)
{
    QStringList c = columns;
    ZPRUtilities::validateArray(c, 6);
    displayName = c[1];
    state = c[2];
    formName = c[3];
    description = c[4];
    // Nonzero counts as true, so a 2 is saved as 1.
    formCanBeEfiled = RecordColumns::toInt(c[5]) != 0;
}

void ZPRFormAlias::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("FMA"), displayName, state, formName, description,
                      RecordColumns::fromInt(formCanBeEfiled ? 1 : 0)});
}
