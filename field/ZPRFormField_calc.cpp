// The calculated kinds of fields. There is no expression language: the field type is the
// operator and the associated fields are its operands, in list order. The page sends
// `calculate` to every field once per pass, in page order (ZPRForm_calc.cpp).
#include "field/ZPRFormField.h"

#include "field/FieldPage.h"
#include "field/FieldText.h"
#include "field/ZPRChecksum.h"
#include "field/ZPRRule.h"
#include "form/ZPRFormHost.h"
#include "platform/SystemLog.h"

using platform::Decimal;

namespace {

QString withFormat(const char* format, double value) { return QString::asprintf(format, value); }

// The leading number of a text as a decimal; 0 when it has none.
Decimal leadingDecimal(const QString& text)
{
    const std::optional<Decimal> value = Decimal::parse(FieldText::leadingNumber(text));
    return value && !value->isNaN() ? *value : Decimal::zero();
}

// The titles of the add fields that sum one page total over the whole set although their input
// is a plain field: (the sum's title, its single input's title).
constexpr std::pair<const char*, const char*> kSetWidePageTotals[] = {
    {"Total UI Wages", "Page Total Subject Wages"},
    {"STT Wages", "PageEmpSTTWagesTotal"},
    {"Tax Due", "PageEmpSTTWithheldTotal"},
};

} // namespace

// ---- After the page was read ----

void ZPRFormField::handlePostFormLoad(const std::vector<std::unique_ptr<ZPRFormField>>& fields)
{
    expandAssociatedFields(fields);
    checkGlobalSum();
    validateContents();
}

void ZPRFormField::checkGlobalSum()
{
    if (!globalVariable || fieldType != c_FieldType_Add || associatedFields.isEmpty())
        return;
    globalVariable = false;
    globalMatrixSum = true;
    for (const ZPRFormField* input : associatedFields)
        if (input->isMatrix())
            return;
    if (associatedFields.size() == 1 && associatedFields.first()->fieldType == c_FieldType_Add)
        for (const auto& [sum, input] : kSetWidePageTotals)
            if (title == QLatin1String(sum) && associatedFields.first()->title == QLatin1String(input))
                return;
    globalVariable = true;
    globalMatrixSum = false;
}

// ---- One calculation ----

void ZPRFormField::calculate()
{
    switch (fieldType) {
    case c_FieldType_Add: calculateAdd(); break;
    case c_FieldType_Subtract: calculateSubtract(); break;
    case c_FieldType_Multiply: calculateMultiply(); break;
    case c_FieldType_Divide: calculateDivide(); break;
    case c_FieldType_Checksum: calculateChecksum(); break;
    case c_FieldType_Separated: handleSeparated(); break;
    case c_FieldType_Combined: handleCombined(); break;
    default: break;
    }
}

void ZPRFormField::calculateAdd()
{
    Decimal sum;
    if (globalMatrixSum && parentForm) {
        // The set's matrix total is taken once, by the first matrix input's name.
        bool matrixCounted = false;
        for (const ZPRFormField* input : associatedFields) {
            if (input->isMatrix()) {
                if (!std::exchange(matrixCounted, true))
                    sum = decimalHandler().round(sum + parentForm->returnMatrixTotalAllPages(input->originalTitle));
            } else {
                sum = decimalHandler().round(sum + parentForm->returnNonMatrixTotalAllPages(input->originalTitle));
            }
        }
    } else {
        for (const ZPRFormField* input : associatedFields)
            sum = decimalHandler().round(sum + input->decimalValue());
    }
    // A matrix row without data stays blank.
    if (sum.isZero() && isMatrix() && parentForm && !parentForm->emptyMatrix(matrixIndex))
        return;
    const char* format = allow() == c_Allow_MultiPlaceDecimal ? "%f" : precision() == 5 ? "%0.5f" : "%0.2f";
    const QString text = withFormat(format, sum.toDouble());
    setContents(text, false);
    if (globalMatrixSum && windowController)
        windowController->globalVariableChanged(text, title);
}

void ZPRFormField::calculateSubtract()
{
    Decimal first, others;
    for (qsizetype i = 0; i < associatedFields.size(); ++i) {
        const Decimal value = associatedFields[i]->decimalValue();
        if (i == 0)
            first = value;
        else
            others = decimalHandler().round(others + value);
    }
    setContents(withFormat("%f", decimalHandler().round(first - others).toDouble()), false);
}

Decimal ZPRFormField::returnOptionPickerAsNSDecimal() const
{
    return optionPicker ? leadingDecimal(optionPicker->optionPickerValue()) : Decimal::zero();
}

void ZPRFormField::calculateMultiply()
{
    // On decimals, so that an amount times a rate is the exact product before it is rounded: a
    // rate at single precision put the product of a large amount a cent off.
    Decimal first;
    Decimal second = Decimal::fromDouble(mathematicalConstant());
    for (qsizetype i = 0; i < associatedFields.size(); ++i) {
        const ZPRFormField& input = *associatedFields[i];
        Decimal value;
        if (input.fieldType == c_FieldType_OptionPicker)
            value = input.returnOptionPickerAsNSDecimal();
        else if (input.allow() == c_Allow_Percent)
            value = input.decimalValue() / Decimal::fromInt(100);
        else
            value = input.decimalValue();
        (i == 0 ? first : second) = value;
    }
    Decimal product = first * second;
    if (allow() == c_Allow_Percent)
        product *= Decimal::fromInt(100);
    // A money product is rounded to its cents as a form's "line times rate" is: halves up.
    if (product.isNaN())
        product = Decimal::zero();
    // A field that drops its cents or rounds by a rule of its own takes the product unrounded,
    // so its rule sees the exact amount and not one already rounded to the cent.
    const bool ownRounding = dropCents() || (roundingOption() >= 1 && roundingOption() <= 3);
    const QString text = allow() == c_Allow_Dollar && precision() >= 0 && precision() <= 6 && !ownRounding
                             ? product.rounded(int(precision())).toFixed(int(precision()))
                             : product.toFixed(6);
    setContents(text, false);
}

void ZPRFormField::calculateDivide()
{
    Decimal dividend;
    Decimal divisor = Decimal::fromFloat(float(mathematicalConstant()));
    for (qsizetype i = 0; i < associatedFields.size(); ++i)
        (i == 0 ? dividend : divisor) = associatedFields[i]->decimalValue();
    if (divisor.isZero())
        return;
    setContents(withFormat("%f", decimalHandler().round(dividend / divisor).toDouble()), false);
}

void ZPRFormField::calculateChecksum()
{
    if (associatedFields.isEmpty())
        return;
    const ZPRFormField& input = *associatedFields.first();
    const QString text = input.textField ? input.textField->text : QString();
    setContents(ZPRChecksum::getChecksum(text, qint32(checksumMethodForcedTwoDigit()), checksumWarnUser), false);
}

void ZPRFormField::handleSeparated()
{
    const QString source = textField ? textField->text : contents;
    QString spread = source;
    if (!separatedFieldIsAlphaNumeric())
        spread.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    if (spread.isEmpty())
        return;
    const bool logged = originalTitle.compare(QLatin1String("LastDay[MM]"), Qt::CaseInsensitive) == 0;
    if (logged) {
        platform::systemLog(QStringLiteral("Current contents = \"%1\" (A) ").arg(source));
        platform::systemLog(QStringLiteral("Current contents = \"%1\" (B) ").arg(spread));
    }
    // One whole character per box, also beyond Latin-1 and the basic plane.
    const std::u32string characters = spread.toStdU32String();
    for (qsizetype i = 0; i < associatedFields.size(); ++i) {
        ZPRFormField& box = *associatedFields[i];
        const QString character = size_t(i) < characters.size() ? QString::fromUcs4(&characters[size_t(i)], 1) : QString();
        if (logged && !character.isEmpty())
            platform::systemLog(QStringLiteral("Current contents = \"%1\" (C - %2) field = \"%3\"")
                                    .arg(source, character, box.title));
        box.setContents(character, true);
    }
}

void ZPRFormField::handleCombined()
{
    QString joined;
    for (const ZPRFormField* input : associatedFields)
        joined += input->textField ? input->textField->text : input->contents;
    setContents(joined, false);
}

// ---- Global variables ----

Decimal ZPRFormField::returnGlobalAdd() const
{
    return fieldType == c_FieldType_Add ? leadingDecimal(contents) : Decimal::zero();
}

// ---- Dropping calculations around an import ----

void ZPRFormField::dropOwnCalculations(const std::vector<std::unique_ptr<ZPRRule>>& rules)
{
    if (!dropCalculations)
        return;
    dropCalculations = false;
    fieldType = c_FieldType_Plain;
    for (const auto& rule : rules)
        if (rule->fieldObject == this)
            rule->disabled = true;
}

void ZPRFormField::restoreOwnCalculations(const std::vector<std::unique_ptr<ZPRRule>>& rules)
{
    if (!originalDropCalculations())
        return;
    dropCalculations = true;
    fieldType = originalFieldType();
    for (const auto& rule : rules)
        if (rule->fieldObject == this)
            rule->disabled = false;
}

// ---- Optional-form triggers ----

void ZPRFormField::checkOptionalForms()
{
    if (rareOrNone().optionalForms.isEmpty())
        return;
    if (fieldControl)
        evaluateTriggers(QString(), fieldControl->state != 0);
    else
        evaluateTriggers(textField ? textField->text : contents, false);
}
