/*
 * Turns one INT record into a question's values and writes them back in the same column order;
 * reading starts at column 1 because column 0 holds the tag.
 */
#include "field/ZPRInterviewQuestion.h"

#include "base/ZPRUtilities.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"

void ZPRInterviewQuestion::load(const QStringList& record)
{
    QStringList columns = record;
    ZPRUtilities::validateArray(columns, 4);
    userTypedEntry = quint8(RecordColumns::toInt(columns[1]));
    responseType = RecordColumns::toInt(columns[2]);
    question = columns[3];
}

void ZPRInterviewQuestion::save(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("INT"), RecordColumns::fromInt(userTypedEntry),
                      RecordColumns::fromInt(responseType), question});
}
