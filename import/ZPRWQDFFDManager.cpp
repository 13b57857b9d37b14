/*
 * Keeps each FFD line as a record in call order and replays the list on one page per call, so
 * lines must be processed before pages are filled.
 */
#include "import/ZPRWQDFFDManager.h"

#include "field/ContentObject.h"
#include "form/ZPRForm.h"

void ZPRWQDFFDValue::initWithFFDLine(const QStringList& columns)
{
    // value() gives an empty string past the list's end, so a short line just leaves fields empty.
    formName = columns.value(1);
    fieldName = columns.value(2);
    fieldValue = columns.value(4);
    stateName = columns.value(5);
    effID = columns.value(6);
}

void ZPRWQDFFDManager::processFFD(const QStringList& columns)
{
    ZPRWQDFFDValue value;
    value.initWithFFDLine(columns);
    m_ffdRecords.append(std::move(value));
}

void ZPRWQDFFDManager::fillFormObject(ZPRForm& page) const
{
    for (const ZPRWQDFFDValue& record : m_ffdRecords) {
        // Without the empty test, a blank form name would differ from any titled page and its
        // record would be skipped.
        if (!record.formName.isEmpty() && record.formName.compare(page.internalTitle, Qt::CaseInsensitive) != 0)
            continue;
        page.fillFromWQD(record.fieldName, 0, 1, ContentObject::text(record.fieldValue));
    }
}
