/*
 * Resets a page before its records are read, translates form types to and from their texts, and
 * answers questions about matrix rows. While loading is set, the row text questions walk the whole
 * field list; afterwards they use the row lists that matrixRows() keeps, and both routes apply the
 * same field test. A row outside those lists falls back to the full walk, so it still gets an
 * answer.
 */
#include "form/ZPRForm.h"

#include "form/NameCompare.h"
#include "form/RecordColumns.h"

#include <algorithm>
#include <array>

namespace {
// The DCN form-type texts, by ZPRFormType value.
const std::array<QLatin1String, 16> kFormTypeNames = {
    QLatin1String("Federal"), QLatin1String("State"), QLatin1String("Sales Tax"), QLatin1String("Local"),
    QLatin1String("FUTA"), QLatin1String("SUTA"), QLatin1String("New Hire"), QLatin1String("Direct Deposit"),
    QLatin1String("W2"), QLatin1String("State/SUTA"), QLatin1String("1099"), QLatin1String("W2/1099"),
    QLatin1String("Certified Payroll"), QLatin1String("ACA Affordable Care Act"), QLatin1String("State/Local"),
    QLatin1String("Paid Family Leave"),
};
} // namespace

ZPRForm::ZPRForm() = default;
ZPRForm::~ZPRForm() = default;

void ZPRForm::initFormVariables(ZPRFormHost* formWindow)
{
    // The reset below replaces every member, so these five are copied first and put back after it.
    // It also destroys the owned fields and rules, so pointers to them taken before this call must
    // not be used again.
    ZPRFormHost* keptWindowController = windowController;
    const QString keptPath = pathToForm;
    const QString keptFileName = fileName;
    const bool keptIncludeInXMLHeader = includeInXMLHeader;
    const bool keptAddedAfterTheFact = addedAfterTheFact;

    *this = ZPRForm();
    windowController = keptWindowController;
    pathToForm = keptPath;
    fileName = keptFileName;
    includeInXMLHeader = keptIncludeInXMLHeader;
    addedAfterTheFact = keptAddedAfterTheFact;

    formSet = formWindow;
    loading = true;
    calculationsOn = true;
    rulesOn = true;
    decimalHandler = DecimalHandler{2};
}

qint32 ZPRForm::formTypeFromString(const QString& text)
{
    // A text's position in the table is its type value: "w2" matches entry 8 and returns 8. An
    // unknown text cannot be told from "Federal", as both give 0.
    for (qsizetype type = 0; type < qsizetype(kFormTypeNames.size()); ++type)
        if (text.compare(kFormTypeNames[type], Qt::CaseInsensitive) == 0)
            return qint32(type);
    return c_FormType_Federal;
}

QString ZPRForm::stringFromFormType(qint32 formType)
{
    return formType >= 1 && formType < qint32(kFormTypeNames.size()) ? QString(kFormTypeNames[formType])
                                                                     : QString(kFormTypeNames[0]);
}

// ---- What a field asks of its page ----

bool ZPRForm::checkTrigger(ZPROptionalForm& optionalForm, const QString& text, bool isChecked, qint32 fieldType,
                           qint32 allow)
{
    return optionalForm.checkTrigger(text, isChecked, fieldType, allow);
}

bool ZPRForm::emptyMatrix(qint64 row) const
{
    // Zero amounts do not count as data, so a row holding just "0.00" answers false; the first
    // nonzero amount ends the search.
    for (const auto& field : formFields)
        if (field->isMatrix() && field->matrixIndex == row
            && RecordColumns::toFloat(field->returnContentsIgnoreControlsAndOptionPickers()) != 0.0f)
            return true;
    return false;
}

namespace {
// rowText dereferences heldContents() directly, so it may be called only on a field that passes
// this test; each caller below checks it first.
bool holdsRowText(const ZPRFormField& field) { return field.isTextField() && field.fieldIsTextOnly(); }
// The text such a field holds, read in place (the review and the required marks ask per field).
const QString& rowText(const ZPRFormField& field) { return *field.heldContents(); }
} // namespace

const std::vector<ZPRFormField*>* ZPRForm::settledRowFields(qint64 row) const
{
    // While the page is read its fields and rows are still coming in: such a page walks them all.
    if (loading)
        return nullptr;
    const MatrixRows& matrix = matrixRows();
    // The lower bound is tested before the cast, since -1 as size_t would become a huge index.
    return row >= 0 && row < matrix.rows ? &matrix.byRow[size_t(row)] : nullptr;
}

qint64 ZPRForm::returnMatrixRowCharCount(qint64 row) const
{
    qint64 count = 0;
    if (const std::vector<ZPRFormField*>* rowFields = settledRowFields(row)) {
        for (const ZPRFormField* field : *rowFields)
            if (holdsRowText(*field))
                count += rowText(*field).size();
        return count;
    }
    for (const auto& field : formFields)
        if (field->isMatrix() && field->matrixIndex == row && holdsRowText(*field))
            count += rowText(*field).size();
    return count;
}

bool ZPRForm::matrixRowHasText(qint64 row) const
{
    // The list route stops at the first non-empty text, whereas the fallback adds up the lengths,
    // whose total is nonzero in just the same case.
    if (const std::vector<ZPRFormField*>* rowFields = settledRowFields(row))
        return std::any_of(rowFields->begin(), rowFields->end(), [](const ZPRFormField* field) {
            return holdsRowText(*field) && !rowText(*field).isEmpty();
        });
    return returnMatrixRowCharCount(row) != 0;
}

QString ZPRForm::returnMatrixContents(const QString& name, qint64 row) const
{
    // The first match ends the search even when its contents are empty.
    for (const auto& field : formFields)
        if (field->matrixIndex == row && field->originalTitle == name)
            return field->returnContents();
    return QString();
}

bool ZPRForm::formIsAW2() const
{
    // Pages with these file names count as W-2 whatever their form type is.
    for (const QLatin1String name : {QLatin1String("IN_SCHEDULE_IN-WH3_FORM.ydl"), QLatin1String("IN_WH-3_FORM.ydl")})
        if (NameCompare::sameName(fileName, name))
            return true;
    return dcnData.formType == c_FormType_W2;
}
