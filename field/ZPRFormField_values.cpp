// Setting, formatting, validating and reading a field's value. The value is always a text; numbers
// and dates are read from it on demand.
#include "field/ZPRFormField.h"

#include "base/DateAdditions.h"
#include "base/StringUtilities.h"
#include "field/DateWriter.h"
#include "field/FieldMask.h"
#include "field/FieldPage.h"
#include "field/FieldText.h"
#include "platform/SystemLog.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <cmath>

using platform::Decimal;

namespace {

// A negative amount as the parenthesis formatter writes it: "(12.00)".
bool inParentheses(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'));
}

// The leading decimal number of a text; nothing when it has none.
std::optional<Decimal> leadingDecimal(const QString& text)
{
    const QString number = FieldText::leadingNumber(text);
    return number.isEmpty() ? std::nullopt : Decimal::parse(number);
}

// Whether the formatter writes the number of the text as the text itself. Most amounts a fill
// brings come so.
bool writtenAsItIs(const FieldNumberFormatter& formatter, const QString& text)
{
    if (formatter.minimumFractionDigits != formatter.maximumFractionDigits
        || (formatter.roundingOption >= 1 && formatter.roundingOption <= 3)
        || (formatter.negativeInParentheses && text.startsWith(QLatin1Char('-'))))
        return false;
    return FieldText::isPlainAmount(text, formatter.maximumFractionDigits);
}

} // namespace

// ---- Setting ----

void ZPRFormField::setContents(const QString& text, bool ignoreFormatting)
{
    QString value = text;
    if ((allow() == c_Allow_Dollar || allow() == c_Allow_MultiPlaceDecimal) && dropCents()) {
        const qint64 whole = FieldText::truncatedWhole(FieldText::leadingDouble(value));
        value = precision() != 0 ? QStringLiteral("%1.00").arg(whole) : QString::number(whole);
    }
    const QString previous = ignoreContentsCompare ? QString() : contents;
    value = checkNumbers(value);
    if (formatting().isEmpty())
        value = checkMaximumLength(value);

    if (fieldControl) {
        const bool checked = FieldText::leadingInt(value) != 0 || value.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
        if (setControlState(checked ? 1 : 0))
            fieldControlChanged();
        contents = value;
        if (globalVariable && contents != previous)
            tellPageGlobalChanged(contents);
        controlsChanged();
        return;
    }

    storeContents(value, ignoreFormatting);
    if (globalVariable && contents != previous) {
        if (fieldType == c_FieldType_Add && globalMatrixSum) {
            if (parentForm)
                parentForm->globalVariableChangedAndWeNeedToReSummarize(originalTitle);
        } else {
            tellPageGlobalChanged(contents);
        }
    }
    if (!rareOrNone().optionalForms.isEmpty() && contents != previous) {
        evaluateTriggers(QString(), false);
        evaluateTriggers(contents, false);
    }
    controlsChanged();
}

void ZPRFormField::storeContents(const QString& text, bool ignoreFormatting)
{
    QString value = text;
    if (!ignoreFormatting && !value.isEmpty())
        value = formatContents(value);
    if (allow() == c_Allow_Anything && upperCase)
        value = value.toUpper();
    contents = value.isNull() ? QStringLiteral("") : value;

    if (barcodeView)
        barcodeView->contents = contents;
    if (textField) {
        showText(contents);
        checkRequired();
        validateContents();
    }
    if (fieldType == c_FieldType_Separated)
        handleSeparated();
}

void ZPRFormField::setContentsNoLooping(const QString& text, bool ignoreFormatting)
{
    const QString previous = ignoreContentsCompare ? QString() : contents;
    QString value = checkNumbers(text);
    // An empty text stays empty, as with setContents: blanking a zero must not bring back "0.00".
    if (!ignoreFormatting && !value.isEmpty())
        value = formatContents(value);
    contents = checkMaximumLength(value);
    if (barcodeView)
        barcodeView->contents = contents;
    showText(contents);
    checkRequired();
    if (fieldType == c_FieldType_Separated)
        handleSeparated();
    if (globalVariable && contents != previous)
        tellPageGlobalChanged(contents);
    controlsChanged();
}

void ZPRFormField::setContentsAsDate(const QDateTime& date, bool)
{
    contents = checkMaximumLength(manuallyFormatDate(date));
    showText(contents);
    checkRequired();
    validateContents();
    controlsChanged();
}

void ZPRFormField::setContentsNoMathChange(const QString& text, bool ignoreFormatting)
{
    const QString previous = ignoreContentsCompare ? QString() : contents;
    const QString value = checkMaximumLength(checkNumbers(text));
    if (fieldControl) {
        setControlState(FieldText::leadingInt(value) != 0 ? 1 : 0);
        contents = value;
    } else {
        storeContents(value, ignoreFormatting);
    }
    if (globalVariable && contents != previous) {
        if (fieldType == c_FieldType_Add && parentForm)
            parentForm->globalVariableChangedAndWeNeedToReSummarize(originalTitle);
        else
            tellPageGlobalChanged(contents);
    }
    controlsChanged();
}

Decimal ZPRFormField::applyCentsRules(const Decimal& value) const
{
    if (!dropCents())
        return value;
    platform::systemLog(originalTitle);
    return value.truncated(0);
}

void ZPRFormField::tellPageGlobalChanged(const QString& value)
{
    if (parentForm)
        parentForm->globalVariableChanged(value, originalTitle, fillOnPageOneOnly());
}

void ZPRFormField::evaluateTriggers(const QString& text, bool isChecked)
{
    if (!parentForm)
        return;
    for (ZPROptionalForm* trigger : rareOrNone().optionalForms)
        if (trigger)
            parentForm->checkTrigger(*trigger, text, isChecked, fieldType, allow());
}

// ---- Reading ----

QString ZPRFormField::returnContents() const
{
    if (textField)
        return textField->text;
    if (optionPicker)
        return optionPicker->optionPickerValue();
    if (fieldControl)
        return fieldControl->state != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return contents;
}

const QString* ZPRFormField::heldContents() const
{
    if (textField)
        return &textField->text;
    if (optionPicker || fieldControl)
        return nullptr;
    return &contents;
}

QString ZPRFormField::returnContentsIgnoreControlsAndOptionPickers() const
{
    if (fieldControl || optionPicker)
        return QString();
    return shownText();
}

double ZPRFormField::doubleValue() const
{
    const QString text = shownText();
    const QString number = StringUtilities::removeNonNumbers(text);
    double value = numberFormatter() ? numberFormatter()->numberFromString(number).value_or(0.0)
                                   : FieldText::leadingDouble(number);
    return inParentheses(text) ? -std::abs(value) : value;
}

Decimal ZPRFormField::decimalValue() const
{
    const bool controlText = textField.has_value();
    QString text = shownText();
    if (text.isEmpty())
        return Decimal::zero();
    const bool negative = inParentheses(text);
    if (negative)
        text = text.trimmed().mid(1).chopped(1);
    const std::optional<Decimal> value = leadingDecimal(text);
    if (!value || value->isNaN()) {
        // The value itself is payroll data and stays out of the log; the field's name says where.
        platform::systemLog(QStringLiteral("NaN exception thrown on %1 value of field '%2'")
                                .arg(controlText ? QStringLiteral("textfield") : QStringLiteral("contents"), originalTitle));
        return Decimal::zero();
    }
    return negative ? -value->abs() : *value;
}

std::optional<QDateTime> ZPRFormField::returnContentsAsDate() const
{
    const QString text = shownText();
    if (const std::optional<QString>& pattern = m_def->dateFormatter)
        return parseDatePattern(text, *pattern);
    return DateWriter::readWithMask(text, formatting());
}

// ---- Formatting ----

QString ZPRFormField::checkMaximumLength(const QString& text) const
{
    return maximumCharacters() > 0 && text.size() > maximumCharacters() ? text.left(maximumCharacters()) : text;
}

QString ZPRFormField::checkNumbers(const QString& text) const
{
    const bool numeric = allow() == c_Allow_Dollar || allow() == c_Allow_Percent || allow() == c_Allow_MultiPlaceDecimal
                         || allow() == c_Allow_KansasNumber;
    if (!numeric || !(dropCents() || precision() == 0))
        return text;
    QString plain = text;
    const double value = FieldText::leadingDouble(plain.remove(QLatin1Char(',')));
    if (dropCents())
        return precision() == 0 ? QString::number(FieldText::truncatedWhole(value)) : FieldText::withPlaces(value, precision());
    return numberFormatter() ? numberFormatter()->stringFromNumber(value) : text;
}

QString ZPRFormField::formatContents(const QString& text) const
{
    QString value = text;
    if (numberFormatter() && !writtenAsItIs(*numberFormatter(), value))
        value = numberFormatter()->stringFromNumber(FieldText::leadingDouble(value));
    return FieldMask::apply(value, formatting());
}

// ---- Validation ----

void ZPRFormField::validateContents()
{
    // A field without any of these rules has nothing to check, and its row need not be read.
    if (!ifBlankInsertZero() && !ifNegativeInsertZero() && !ifNegativeUseAbsoluteValue()
        && (!ifZeroBlankField() || stopProcessing))
        return;
    // A matrix row that holds no data is left alone.
    if (isMatrix() && parentForm && !parentForm->emptyMatrix(matrixIndex))
        return;

    if (ifBlankInsertZero() && shownText().isEmpty())
        setContentsNoLooping(QStringLiteral("0"), false);
    if (ifNegativeInsertZero() && doubleValue() < 0)
        setContentsNoLooping(QStringLiteral("0"), false);
    if (ifNegativeUseAbsoluteValue() && doubleValue() < 0) {
        const double absolute = std::abs(doubleValue());
        setContentsNoLooping(numberFormatter() ? numberFormatter()->stringFromNumber(absolute)
                                             : QString::number(absolute, 'f', QLocale::FloatingPointShortest),
                             false);
    }
    if (!ifZeroBlankField() || stopProcessing)
        return;

    // Blanking a zero makes the field optional; a field made optional only that way becomes
    // required again when it is empty for another reason.
    const bool optionalByBlanking = notRequired && !originalNotRequired;
    if (textField) {
        if (doubleValue() != 0)
            return;
        if (!erasedText) {
            if (!textField->text.isEmpty()) {
                setContentsNoLooping(QString(), false);
                notRequired = true;
                checkRequired();
            } else if (optionalByBlanking) {
                notRequired = false;
                setContentsNoLooping(QString(), false);
            }
        } else if (optionalByBlanking) {
            notRequired = false;
            setContentsNoLooping(QString(), false);
            stopProcessing = true;
        } else if (!textField->text.isEmpty()) {
            // An amount the user cleared is formatted as a zero: it stays as blank as he left it.
            setContentsNoLooping(QString(), false);
            stopProcessing = true;
        }
        return;
    }
    if (FieldText::leadingDouble(contents) == 0) {
        if (!contents.isEmpty())
            notRequired = true;
        else if (optionalByBlanking)
            notRequired = false;
        contents = QString();
    }
}

namespace {

// A text's width in a field font, the font by its name and size as fieldFont() finds it. The
// memo keeps copies of the texts, close together, not the fields' own spread over the set; two
// generations of a bounded size keep the texts met again and again (a set's company and state
// lines, its common amounts) at a small cost in memory.
struct WidthKey {
    qsizetype font = 0;
    QString text;
    bool operator==(const WidthKey&) const = default;
};

size_t qHash(const WidthKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

class WidthMemo {
public:
    template <class Measure>
    double widthOf(const QString& family, double size, const QString& text, Measure measure)
    {
        WidthKey key{fontIndex(family, size), text};
        if (const auto known = m_current.constFind(key); known != m_current.cend())
            return *known;
        double width;
        if (const auto older = m_previous.constFind(key); older != m_previous.cend())
            width = *older;
        else
            width = measure();
        if (m_current.size() >= kGeneration)
            m_previous = std::exchange(m_current, {});
        key.text = QString(text.constData(), text.size());
        m_current.insert(std::move(key), width);
        return width;
    }

    // Whether the text is sure to be no wider than `limit` without shaping it: a text of plain
    // ASCII is at most as wide as that many of the font's widest ASCII character.
    template <class Widest>
    bool surelyWithin(const QString& family, double size, const QString& text, double limit, Widest widest)
    {
        Font& font = m_fonts[fontIndex(family, size)];
        if (font.widest < 0)
            font.widest = widest();
        if (double(text.size()) * font.widest > limit)
            return false;
        for (QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return false;
        return true;
    }

private:
    struct Font {
        QString family;
        double size = 0;
        double widest = -1;   // the advance of its widest glyph, once asked
    };

    // The fields of a set use a few fonts, mostly the one asked last.
    qsizetype fontIndex(const QString& family, double size)
    {
        if (m_last < m_fonts.size() && m_fonts[m_last].size == size && m_fonts[m_last].family == family)
            return m_last;
        for (m_last = 0; m_last < m_fonts.size(); ++m_last)
            if (m_fonts[m_last].size == size && m_fonts[m_last].family == family)
                return m_last;
        m_fonts.append({family, size});
        return m_last;
    }

    static constexpr qsizetype kGeneration = 4096;
    QList<Font> m_fonts;
    qsizetype m_last = 0;
    QHash<WidthKey, double> m_current, m_previous;
};

// The advance of the font's widest printable ASCII character, as the text is measured (the
// font's own maximum width is rounded, and may be less).
double widestPlainGlyph(const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char16_t c = 0x20; c <= 0x7e; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QString(QChar(c))));
    return widest;
}

thread_local WidthMemo* activeWidths = nullptr;
thread_local int widthScopes = 0;

} // namespace

ZPRFormField::MeasuredWidths::MeasuredWidths()
{
    if (widthScopes++ == 0)
        activeWidths = new WidthMemo;
}

ZPRFormField::MeasuredWidths::~MeasuredWidths()
{
    if (--widthScopes == 0) {
        delete activeWidths;
        activeWidths = nullptr;
    }
}

void ZPRFormField::readAheadForSize() const
{
    // The text control's whole state: its frame leads it, its text ends it.
    const char* const state = reinterpret_cast<const char*>(&textField);
    for (size_t at = 0; at < sizeof textField; at += 64)
        __builtin_prefetch(state + at);
    __builtin_prefetch(state + sizeof textField - 1);
    __builtin_prefetch(&m_def);
}

void ZPRFormField::readAheadTextForSize() const
{
    if (textField && !textField->text.isEmpty())
        __builtin_prefetch(textField->text.constData());
    if (m_def) {
        __builtin_prefetch(&m_def->fontName);
        __builtin_prefetch(&m_def->fontSize);
    }
}

void ZPRFormField::validateFieldSize()
{
    if (!textField || textField->text.isEmpty())
        return;
    const double size = double(fontSize());
    const double limit = textField->frame.width() - 25;
    if (activeWidths
        && activeWidths->surelyWithin(fontName(), size, textField->text, limit,
                                      [&] { return widestPlainGlyph(fieldFont(fontName(), size)); }))
        return;
    const auto measure = [&] { return QFontMetricsF(fieldFont(fontName(), size)).horizontalAdvance(textField->text); };
    const double width = activeWidths ? activeWidths->widthOf(fontName(), size, textField->text, measure) : measure();
    if (width <= limit)
        return;
    // Sized to fit its text (with the control's inner margins), never narrower than before.
    textField->frame.setWidth(std::max(textField->frame.width(), width + 4));
    controlsChanged();
}
