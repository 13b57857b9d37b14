#include "field/ZPRFormField.h"

#include "field/ZPROptionPicker.h"
#include "field/ZPRRule.h"
#include "form/RecordColumns.h"

namespace {
constexpr qint32 c_FieldType_OptionPicker = 30;
}

ZPRFormField::ZPRFormField() = default;
ZPRFormField::~ZPRFormField() = default;

void ZPRFormField::load(const QStringList& record, float, ZPRForm* form, qint64 matrixCount,
                        ZPRFormField* firstMatrix, qint64 withFieldCounter)
{
    fldRecord.keep(record, 79);
    const QStringList& columns = fldRecord.record;
    originalTitle = columns[1];
    fieldType = RecordColumns::toInt(columns[15]);
    rowCount = RecordColumns::toInt(columns[22]);
    fieldID = columns[72];
    matrixIndex = matrixCount;
    mainMatrix = firstMatrix;
    parentForm = form;
    fieldCounter = withFieldCounter;
}

void ZPRFormField::addAssociatedFields(const QStringList& record, const QString& ofType)
{
    associatedFieldNames.append(record.mid(1));
    associatedFieldsAre = ofType;
}

void ZPRFormField::loadSpacing(const QStringList& record)
{
    spacingRecord.keep(record, 7);
    spacingValid = true;
}

void ZPRFormField::copySpacing(const ZPRFormField& other)
{
    spacingRecord = other.spacingRecord;
    spacingValid = true;
}

void ZPRFormField::addFieldHelp(const QStringList& record)
{
    fieldHelp = record.value(1);
}

void ZPRFormField::loadLongFieldHelp(const QStringList& record)
{
    longFieldHelpRecord.keep(record, 2);
}

void ZPRFormField::addInterviewQuestion(const QStringList& record)
{
    KeptRecord question;
    question.keep(record, 4);
    interviewQuestions.append(question);
}

void ZPRFormField::handleOPL(const QStringList& record)
{
    if (fieldType != c_FieldType_OptionPicker)
        return;
    optionPicker = std::make_unique<ZPROptionPicker>();
    optionPicker->load(record, this);
}

void ZPRFormField::handleFAI(const QStringList& record)
{
    for (qsizetype i = 1; i + 1 < record.size(); i += 2) {
        attachedItem_Types.append(RecordColumns::toInt(record[i]));
        attachedItem_FieldIDs.append(RecordColumns::toInt(record[i + 1]));
    }
}

void ZPRFormField::save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& withRules) const
{
    fldRecord.save(file);
    if (!associatedFieldNames.isEmpty())
        file.writeRecord(QStringList{associatedFieldsAre} + associatedFieldNames);
    if (spacingValid)
        spacingRecord.save(file);
    if (optionPicker)
        optionPicker->save(file);
    if (!fieldHelp.isEmpty())
        file.writeRecord({QStringLiteral("SHP"), fieldHelp});
    if (!longFieldHelpRecord.record.value(1).isEmpty())
        longFieldHelpRecord.save(file);
    for (const KeptRecord& question : interviewQuestions)
        question.save(file);
    ZPRRule::saveRuleLine(file, QStringLiteral("RLZ"), withRules, this);
    if (!attachedItem_Types.isEmpty()) {
        QStringList columns{QStringLiteral("FAI")};
        for (qsizetype i = 0; i < attachedItem_Types.size(); ++i)
            columns << RecordColumns::fromInt(attachedItem_Types[i]) << RecordColumns::fromInt(attachedItem_FieldIDs[i]);
        file.writeRecord(columns);
    }
}
