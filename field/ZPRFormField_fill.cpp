// Values that come into a field from outside: payroll data by content type, a cloned page, an
// archived filing; dates written by the field's own writer; and the field's e-file element.
#include "field/ZPRFormField.h"

#include "base/DateAdditions.h"
#include "base/StringUtilities.h"
#include "base/ZPRUtilities.h"
#include "field/DateWriter.h"
#include "field/EFileElement.h"
#include "field/FieldText.h"
#include "platform/SystemLog.h"

namespace {

// Says nothing unless debug mode is on, though callers build the message either way. The failed
// date pattern in writeFilledDate goes straight to the system log instead, so it shows in normal
// runs too.
void debugLog(const QString& line)
{
    if (ZPRUtilities::debugModeActive())
        platform::systemLog(line);
}

// A decimal's plain digits with at least two decimals ("1234.5" becomes "1234.50").
QString decimalText(const QString& description)
{
    if (StringUtilities::missingDecimal(description))
        return description + QStringLiteral(".00");
    // Counts the characters after the last point: "1234.5" has 6 characters with the point at
    // index 4, so 6 - 4 - 1 = 1 and one zero is added. Longer tails such as "1.2345" pass
    // unrounded.
    if (description.size() - description.lastIndexOf(QLatin1Char('.')) - 1 == 1)
        return description + QStringLiteral("0");
    return description;
}

} // namespace

QString ZPRFormField::manuallyFormatDate(const QDateTime& date) const
{
    return DateWriter::manuallyFormatDate(date, formatting());
}

// The order of the steps decides the result: a year returns first, a decimal is retyped as a
// string, and then the field's own allow kind can override the content type before the switch sees
// it.
void ZPRFormField::fillFromWQD(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength)
{
    if (contentType == c_ContentType_Year) {
        // The mask's length without percent signs picks the form: two characters turn "2024" into
        // "24", four or no mask turn "24" into "2024". Any other length leaves the year empty, and
        // that empty text is still set.
        const QString mask = QString(formatting()).remove(QLatin1Char('%'));
        const QString value = contentObject.description();
        QString year;
        // A year shorter than three characters already is a short year.
        if (mask.size() == 2)
            year = value.size() < 3 ? value : value.mid(2);
        else if (mask.size() == 4 || mask.isEmpty())
            year = value.size() == 2 ? QStringLiteral("20") + value : value;
        setContents(year, true);
        return;
    }

    QString text = contentObject.description();
    bool ignoreFormatting = false;
    bool nonZeroDecimal = false;
    if (contentType == c_ContentType_Decimal) {
        const auto amount = contentObject.decimalValue();
        // The double is consulted only when no decimal value is there. A zero amount keeps
        // ignoreFormatting false, so the field's own formatting still applies to it.
        nonZeroDecimal = amount ? !amount->isZero() : contentObject.doubleValue() != 0;
        text = decimalText(text);
        contentType = c_ContentType_String;
        ignoreFormatting = nonZeroDecimal;   // an imported amount is shown as it came
    }
    // Replaces the text whatever the content type was, so 1234 becomes 12.34 before the field's
    // precision is applied.
    if (allow() == c_Allow_MultiPlaceDecimal) {
        // Multi-place decimals arrive in hundredths.
        text = FieldText::withPlaces(contentObject.doubleValue() / 100.0, precision());
        contentType = c_ContentType_String;
    }
    // Non-zero decimals skip this branch and reach the default case below with their text
    // unformatted. Zero decimals and other content types end here, so a dollar field never gets to
    // the date or checkbox cases with them.
    if (allow() == c_Allow_Dollar && !nonZeroDecimal) {
        const double value = contentObject.doubleValue();
        const qint64 whole = FieldText::truncatedWhole(value);
        if (dropCents())
            text = precision() != 0 ? QStringLiteral("%1.00").arg(whole) : QString::number(whole);
        else if (const qsizetype plain = FieldText::zeroPaddedAmountLength(text, 2); plain >= 0)
            text.truncate(plain);   // "%.2f" writes a plain amount as it is, without the zeros after
        else
            text = QString::asprintf("%.2f", value);
        setContents(text, false);
        return;
    }

    switch (contentType) {
    case c_ContentType_Date:
    case c_ContentType_Date_Calculation:
        writeFilledDate(contentType, contentObject, offsetLength);
        return;
    case c_ContentType_Checkbox_Value:
        // The load creates fieldControl for checkbox types alone; for other fields the value is
        // dropped and their contents stay.
        if (!fieldControl) {
            debugLog(QStringLiteral("Tallisk error - c_ContentType_Checkbox_Value passed to field '%1', which is not a checkbox.")
                         .arg(originalTitle));
            return;
        }
        // Folds every non-zero integer to 1. Contents are then assigned directly rather than
        // through setContents, and a red background is cleared only when the box ends up checked.
        setControlState(contentObject.integerValue() != 0 ? 1 : 0);
        if (fieldControl->state != 0)
            fieldControl->redBackground = false;
        contents = text;
        controlsChanged();
        return;
    case c_ContentType_OptionPicker:
        // The load leaves a picker field without its picker until the OPL record is read, so a
        // value that arrives earlier is dropped here.
        if (!optionPicker) {
            debugLog(QStringLiteral("Tallisk error - c_ContentType_OptionPicker passed to field '%1', which is not an option picker.")
                         .arg(originalTitle));
            return;
        }
        optionPicker->setOptionPickerValue(text);
        controlsChanged();
        return;
    default:
        setContents(text, ignoreFormatting);
    }
}

void ZPRFormField::writeFilledDate(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength)
{
    std::optional<QDateTime> date = contentObject.dateValue();
    if (!date)
        return;
    // Only a warning: the date is still written to the field.
    if (!isDateAllow(allow()))
        debugLog(QStringLiteral("Tallisk warning - c_ContentType_Date or c_ContentType_Date_Calculation passed to field "
                                "'%1', which is not a date field.")
                     .arg(originalTitle));
    if (contentType == c_ContentType_Date_Calculation)
        date = ZPRUtilities::ChangeDatePassed(date, title, offsetLength);
    // Checked a second time because the date calculation may return no date; the field then keeps
    // what it had.
    if (!date)
        return;
    QString text;
    // The load makes a pattern only for date fields with a non-empty mask that is not "weird".
    // Weird masks go to the manual writer, and the rest fall back to a form like 03/05/24.
    if (const std::optional<QString>& pattern = m_def->dateFormatter) {
        text = formatDatePattern(*date, *pattern);
        if (text.isEmpty()) {
            platform::systemLog(QStringLiteral("nil string from formatter: %1").arg(formatting()));
            return;
        }
    } else {
        text = manuallyFormatDateFlag() ? manuallyFormatDate(*date) : formatDatePattern(*date, QStringLiteral("MM/dd/yy"));
    }
    setContents(text, true);
}

// Copies the value without setContents, so the field's formatting is not asked for here. A
// checkbox value for a field without a checkbox is ignored without a log line, and decimals get
// eight places: 12.5 becomes "12.50000000".
void ZPRFormField::fillFromWQDClone(qint32 contentType, const ContentObject& contentObject, qint64)
{
    if (contentType == c_ContentType_Checkbox_Value) {
        if (fieldControl) {
            setControlState(contentObject.integerValue() != 0 ? 1 : 0);
            contents = contentObject.description();
            controlsChanged();
        }
        return;
    }
    const QString text = contentType == c_ContentType_Decimal ? QString::asprintf("%.8f", contentObject.doubleValue())
                                                              : contentObject.description();
    contents = checkMaximumLength(text);
    showText(contents);
    controlsChanged();
}

void ZPRFormField::fillFromArchive(const QString& text, bool ignoreFormatting)
{
    // Later calls are ignored even if their text differs, until load resets the flag.
    if (filledFromArchive)
        return;   // a reopened filing restores each field once
    filledFromArchive = true;
    setContents(text, ignoreFormatting);
}

QString ZPRFormField::encodeContentsAsXML(qint64 rowOffset, qint64 pageNum, bool globalsAreSignificant) const
{
    // Stays 0 for a field that is not repeated. Matrix rows count from 1 while matrixIndex counts
    // from 0: a rowOffset of 10 and index 2 give 13. Acting like a matrix takes precedence and
    // uses the page number.
    qint64 itemNum = 0;
    if (fieldActsLikeAMatrix(globalsAreSignificant))
        itemNum = pageNum;
    else if (isMatrix())
        itemNum = rowOffset + matrixIndex + 1;

    QString value;
    // A checkbox reports its state, not its contents. "SSN*" is compared as well because the load
    // strips a star only at the very end of the original title, so one before a bracketed mask
    // survives.
    if (fieldControl)
        value = fieldControl->state != 0 ? QStringLiteral("1") : QStringLiteral("0");
    else if (optionPicker)
        value = optionPicker->optionPickerValue();
    else if (title.compare(QLatin1String("SSN"), Qt::CaseInsensitive) == 0 || title.compare(QLatin1String("SSN*"), Qt::CaseInsensitive) == 0)
        value = ZPRUtilities::validateSSN(shownText());
    else
        value = shownText();
    return EFileElement::rptField(originalTitle, itemNum, value);
}
