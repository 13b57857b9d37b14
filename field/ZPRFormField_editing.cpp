// What the user does to a field: typing (with the entry filter of its value kind), clicking its
// check box, choosing an option; the required colours and check that follow; and the field's
// side of global variables.
#include "field/ZPRFormField.h"

#include "field/DateWriter.h"
#include "field/FieldPage.h"
#include "field/FieldText.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <utility>

namespace {

const QColor kRequiredColour = QColor::fromRgbF(1, 0, 0, 0.5);
const QColor kOptionalColour = QColor::fromRgbF(0, 0, 1, 0.2);

// The characters a value kind takes while typing; empty for "anything".
QStringView allowedCharacters(qint32 allow)
{
    switch (allow) {
    case c_Allow_Anything:
        return {};
    case c_Allow_Dollar:
    case c_Allow_Percent:
    case c_Allow_MultiPlaceDecimal:
        // Parentheses and commas are kept for the amount's reading to judge: dropped, "(12.50)"
        // and "12,50" would become other amounts.
        return u"0123456789.-(),";
    case c_Allow_KansasNumber:
        return u"0123456789.-";
    case c_Allow_Number:
        return u"0123456789-";
    case c_Allow_Date:
    case c_Allow_Y2KDate:
        return u"0123456789/-";
    default:
        return u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    }
}

bool isAmountAllow(qint32 allow)
{
    return allow == c_Allow_Dollar || allow == c_Allow_Percent || allow == c_Allow_MultiPlaceDecimal;
}

bool passesEntryFilter(qint32 allow, const QString& text)
{
    const QStringView allowed = allowedCharacters(allow);
    if (allow == c_Allow_Anything)
        return true;
    // A letter in an amount is not dropped, which would leave another amount than the one meant:
    // it stays for the review to stop.
    for (QChar c : text)
        if (!allowed.contains(c) && !(isAmountAllow(allow) && c.isLetter()))
            return false;
    return true;
}

} // namespace

// ---- Typing ----

void ZPRFormField::controlTextDidBeginEditing()
{
    fieldIsDirty = false;
    rareParts().lastFieldValue = shownText();
    // A refused first keystroke goes back to what the field held, not to an empty text.
    rare->lastValidValue = rare->lastFieldValue;
}

void ZPRFormField::controlTextDidChange(const QString& typed)
{
    if (!textField)
        return;
    QString text = typed;
    const QString cut = checkMaximumLength(text);
    if (cut.size() != text.size()) {
        beep();
        text = cut;
        contents = cut;
    }
    if (passesEntryFilter(allow(), text)) {
        textField->text = text;
        rareParts().lastValidValue = text;
        fieldIsDirty = true;
    } else {
        textField->text = rareOrNone().lastValidValue;
        beep();
    }
    controlsChanged();
}

void ZPRFormField::controlTextDidEndEditing()
{
    checkRequired();
    if (!fieldIsDirty || !textField)
        return;
    QString text = textField->text;
    const QString cut = checkMaximumLength(text);
    if (cut.size() != text.size()) {
        text = cut;
        textField->text = cut;
        contents = cut;
    }
    erasedText = stopProcessing = false;
    if (text.isEmpty() && !rareOrNone().lastFieldValue.isEmpty())
        erasedText = true;
    if (const QString shaped = identificationShape(text); shaped != text) {
        setContents(shaped, true);
        text = textField->text;
    }
    if (numberFormatter() && !holdsUnreadableAmount()) {
        // A typed notation ("(12.50)", "1,234.56") is read as the amount it stands for.
        const std::optional<QString> amount = isAmountAllow(allow()) ? FieldText::typedAmount(text) : std::nullopt;
        const QString formatted = formatContents(amount.value_or(text));
        if (formatted.compare(text, Qt::CaseInsensitive) != 0)
            setContents(formatted, true);
        text = textField->text;
    }
    if (text.compare(rareOrNone().lastFieldValue, Qt::CaseInsensitive) == 0)
        return;
    typedInWindow = true;
    if (globalVariable) {
        if (fieldType == c_FieldType_Add)
            handleGlobalAddition();
        else
            tellPageGlobalChanged(text);
    }
    if (parentForm && recalculateOnChange())
        parentForm->calculateForm(true);
    evaluateTriggers(text, false);
    if (parentForm)
        parentForm->runFormRules();
}

void ZPRFormField::textDidChange()
{
    platform::systemLog(QStringLiteral("** DING DING DING **"));
}

// ---- Check boxes and option pickers ----

bool ZPRFormField::setControlState(int state)
{
    if (!fieldControl || fieldControl->state == state)
        return false;
    fieldControl->state = state;
    // An exclusive box that becomes checked clears the others of its group. A box so cleared
    // reads as cleared to the calculations too, and a page it shows goes with its tick.
    if (fieldType == c_FieldType_ExclusiveCheckbox && state != 0)
        for (ZPRFormField* other : associatedFields)
            if (other != this && other->fieldControl && other->fieldControl->state != 0) {
                other->changeControlSetting(false);
                other->contents = QStringLiteral("0");
                other->evaluateTriggers(QString(), false);
            }
    return true;
}

void ZPRFormField::checkBoxClicked(int state)
{
    typedInWindow = true;
    setControlState(state);
    fieldControlChanged();
}

void ZPRFormField::fieldControlChanged()
{
    if (!fieldControl)
        return;
    contents = fieldControl->state != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (parentForm) {
        parentForm->setRuleRunFromCheckbox(true);
        parentForm->calculateForm(true);
    }
    if (globalVariable)
        tellPageGlobalChanged(contents);
    if (parentForm)
        parentForm->runFormRules();
    checkRequired();
    evaluateTriggers(QString(), fieldControl->state != 0);
    if (parentForm)
        parentForm->runFormRules();
    controlsChanged();
}

void ZPRFormField::optionPickerChanged()
{
    if (!optionPicker)
        return;
    const QString value = optionPicker->optionPickerValue();
    if (globalVariable)
        tellPageGlobalChanged(value);
    if (parentForm && recalculateOnChange())
        parentForm->calculateForm(true);
    evaluateTriggers(value, false);
    checkRequired();
    if (parentForm)
        parentForm->runFormRules();
    controlsChanged();
}

// ---- Required fields ----

void ZPRFormField::checkRequired()
{
    if (optionPicker) {
        optionPicker->checkRequired();
    } else if (textField) {
        if (holdsImpossibleDate() || holdsUnreadableAmount())
            textField->background = kRequiredColour;
        // A place on the page that holds no statement is not missing anything.
        else if (!textField->text.isEmpty() || userCantChange || matrixBeyondScope()
                 || (parentForm && parentForm->fieldInUnusedStatement(*this)))
            textField->background = returnClearOrWhite();
        else
            textField->background = notRequired ? kOptionalColour : kRequiredColour;
    } else if (fieldControl && !isMatrix() && isCheckboxGroup()) {
        const bool anyChecked = groupHasCheck();
        fieldControl->redBackground = !anyChecked;
        for (ZPRFormField* other : associatedFields)
            if (other->fieldControl) {
                other->fieldControl->redBackground = !anyChecked;
                other->controlsChanged();
            }
    }
    controlsChanged();
}

bool ZPRFormField::holdsImpossibleDate() const
{
    if (!isDateAllow(allow()) || manuallyFormatDateFlag())
        return false;
    const QString text = shownText();
    return !text.trimmed().isEmpty() && DateWriter::isImpossibleDate(text, formatting());
}

bool ZPRFormField::holdsUnreadableAmount() const
{
    if (!isAmountAllow(allow()) || !textField)
        return false;
    const QString text = shownText();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return true;
    // Other characters (a mask's) are not the clerk's notation; digits, points, commas and signs
    // that read as no amount are: "12,50" or "12.5.0" would otherwise be read as another one.
    return !text.trimmed().isEmpty() && FieldText::holdsOnlyAmountCharacters(text) && !FieldText::typedAmount(text);
}

ZPRFormField::Identification ZPRFormField::identification() const
{
    const QString name = QString(title).remove(QLatin1Char('*'));
    if (name.endsWith(QLatin1String("EIN"), Qt::CaseInsensitive))
        return Identification::EIN;
    if (name.endsWith(QLatin1String("SSN"), Qt::CaseInsensitive))
        return Identification::SSN;
    return Identification::None;
}

QString ZPRFormField::identificationShape(const QString& text) const
{
    const Identification kind = identification();
    const QString digits = text.trimmed();
    const bool nineDigits = digits.size() == 9
                            && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (kind == Identification::None || !nineDigits)
        return text;
    // A comb prints one character a box, the dash in its own: undashed, every digit after the
    // second would stand one box off.
    return kind == Identification::EIN ? digits.left(2) + QLatin1Char('-') + digits.mid(2)
                                       : digits.left(3) + QLatin1Char('-') + digits.mid(3, 2) + QLatin1Char('-') + digits.mid(5);
}

bool ZPRFormField::isCheckboxGroup() const
{
    return checkboxGroupOption() == 1 && !associatedFields.isEmpty();
}

bool ZPRFormField::groupHasCheck() const
{
    if (fieldControl && fieldControl->state != 0)
        return true;
    for (const ZPRFormField* other : associatedFields)
        if (other->fieldControl && other->fieldControl->state != 0)
            return true;
    return false;
}

bool ZPRFormField::matrixBeyondScope() const
{
    if (!isMatrix() || !parentForm)
        return false;
    if (!parentForm->matrixRowHasText(matrixIndex))
        return true;
    if (matrixIndex == 0)
        return false;
    return parentForm->returnMatrixContents(originalTitle, matrixIndex - 1).isEmpty();
}

bool ZPRFormField::checkRedField(QString& name) const
{
    // Of the matrix columns only the recipient's TIN is required, and only in a row that holds a
    // recipient; there it is checked as any other field.
    if (isMatrix() && (originalTitle.compare(QLatin1String("RIN"), Qt::CaseInsensitive) != 0 || matrixBeyondScope()))
        return true;
    if (optionPicker) {
        if (hidden || notRequired || optionPicker->checkRequired())
            return true;
        name = QStringLiteral("Option picker '%1'").arg(originalTitle);
        return false;
    }
    if (!fieldControl && textField) {
        if (!textField->text.isEmpty() || notRequired || hidden || userCantChange)
            return true;
        name = originalTitle;
        return false;
    }
    if (fieldControl && !hidden && isCheckboxGroup() && !groupHasCheck()) {
        name = originalTitle;
        return false;
    }
    return true;
}

// ---- Global variables, field side ----

bool ZPRFormField::passGlobalAddedVariable(const QString& value, const QString& nameToCheck)
{
    if (!fieldIsCalled(nameToCheck))
        return false;
    setWithoutEcho(value);
    return true;
}

bool ZPRFormField::keepsOwnTotal() const
{
    return fieldType == c_FieldType_Add && (globalVariable || globalMatrixSum)
           && originalTitle.compare(QLatin1String("Total FUTA Tax"), Qt::CaseInsensitive) != 0;
}

bool ZPRFormField::passGlobalVariable(const QString& value, const QString& nameToCheck)
{
    if (!fieldIsCalled(nameToCheck))
        return false;
    if (keepsOwnTotal())
        return true;
    const bool changed = contents != value;
    setWithoutEcho(value);
    return changed;
}

void ZPRFormField::handleGlobalAddition()
{
    if (fieldType == c_FieldType_Add || !parentForm)
        return;
    if (const std::optional<QString> total = parentForm->handleGlobalAddChangedChain(originalTitle))
        setWithoutEcho(*total);
}

void ZPRFormField::setWithoutEcho(const QString& value)
{
    // Taking a global value must not send it round again.
    const bool wasGlobal = std::exchange(globalVariable, false);
    setContents(value, true);
    globalVariable = wasGlobal;
}
