/*
 * Writes dates by a mask, reads them back and judges whether a text names a real day.
 * manuallyFormatDate walks the mask and lets writeToken append each token's text and say how far
 * to move on. readWithMask goes the other way: it turns month names into numbers, so that a purely
 * numeric pattern can read the text. isImpossibleDate parses no date; it pairs the text's runs of
 * digits with the mask's parts. The month tables serve both directions and are indexed by month
 * less 1.
 */
#include "field/DateWriter.h"

#include "base/DateAdditions.h"
#include "base/ZPRDateObject.h"
#include "form/NameCompare.h"

#include <algorithm>
#include <array>

namespace DateWriter {

namespace {

const QString kDefaultPattern = QStringLiteral("MM/dd/yy");

const std::array<QLatin1String, 12> kShortMonths = {
    QLatin1String("JAN"), QLatin1String("FEB"), QLatin1String("MAR"), QLatin1String("APR"),
    QLatin1String("MAY"), QLatin1String("JUN"), QLatin1String("JUL"), QLatin1String("AUG"),
    QLatin1String("SEP"), QLatin1String("OCT"), QLatin1String("NOV"), QLatin1String("DEC")};
const std::array<QLatin1String, 12> kLongMonths = {
    QLatin1String("JANUARY"), QLatin1String("FEBRUARY"), QLatin1String("MARCH"), QLatin1String("APRIL"),
    QLatin1String("MAY"), QLatin1String("JUNE"), QLatin1String("JULY"), QLatin1String("AUGUST"),
    QLatin1String("SEPTEMBER"), QLatin1String("OCTOBER"), QLatin1String("NOVEMBER"), QLatin1String("DECEMBER")};
// Indexed by dayOfWeek less 1, so a day number of 1 is SUNDAY; the order must stay in step with
// that.
const std::array<QLatin1String, 7> kWeekdays = {
    QLatin1String("SUNDAY"), QLatin1String("MONDAY"), QLatin1String("TUESDAY"), QLatin1String("WEDNESDAY"),
    QLatin1String("THURSDAY"), QLatin1String("FRIDAY"), QLatin1String("SATURDAY")};

QString withoutPercent(QString mask) { return mask.remove(QLatin1Char('%')); }

QString twoDigits(qint64 value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// The mask from position i on begins with the token (without regard to case).
bool startsWith(const QString& mask, qsizetype i, QLatin1String token)
{
    return QStringView(mask).mid(i).startsWith(token, Qt::CaseInsensitive);
}

// Writes the token at position i (after any "%") and answers its length; 0 when none begins there.
qsizetype writeToken(const QString& mask, qsizetype i, const ZPRDateObject& parts, QString& out)
{
    const QChar c = mask.at(i).toUpper();
    if (c == QLatin1Char('D')) {
        const bool two = startsWith(mask, i, QLatin1String("DD"));
        out += two ? twoDigits(parts.day()) : QString::number(parts.day());
        return two ? 2 : 1;
    }
    if (c == QLatin1Char('M')) {
        // The longer names are tested first, since "MONTH" also begins with "MON" and would
        // otherwise leave "TH" in the output. Four letters decide, but five characters are taken.
        if (startsWith(mask, i, QLatin1String("MONT"))) {
            // The month must be 1 to 12 here; the index is not checked. manuallyFormatDate turns
            // invalid dates away before it fills the parts.
            out += kLongMonths[size_t(parts.month() - 1)];
            return 5;
        }
        if (startsWith(mask, i, QLatin1String("MON"))) {
            out += kShortMonths[size_t(parts.month() - 1)];
            return 3;
        }
        const bool two = startsWith(mask, i, QLatin1String("MM"));
        out += two ? twoDigits(parts.month()) : QString::number(parts.month());
        return two ? 2 : 1;
    }
    if (c == QLatin1Char('Q')) {
        const bool two = startsWith(mask, i, QLatin1String("QQ"));
        // A quarter has one digit, so a fixed "0" is enough: August gives "3" for Q and "03" for
        // QQ.
        out += (two ? QStringLiteral("0") : QString()) + QString::number(parts.quarter());
        return two ? 2 : 1;
    }
    if (c == QLatin1Char('Y')) {
        // Tested before the short year, or "YYYY" would be written as two short years.
        if (startsWith(mask, i, QLatin1String("YYYY"))) {
            out += QString::number(parts.year());
            return 4;
        }
        // A "Y" takes the next character with it, whatever it is; at the mask's end there is none.
        out += QString::number(parts.shortYear());
        return i + 1 < mask.size() ? 2 : 1;
    }
    // Nothing was written; the caller copies the character or drops the "%".
    return 0;
}

} // namespace

bool isWeirdFormatting(const QString& mask)
{
    // The names are compared with the whole mask: "YYYY" alone is special, "MM/DD/YYYY" is not. A
    // mask with MON in it is special only if it also has a "%" or a Q.
    return mask == QLatin1String("YYYY%q") || mask.contains(QLatin1Char('%')) || mask.contains(QLatin1Char('Q'))
           || mask.contains(QLatin1Char('q')) || NameCompare::sameName(mask, QLatin1String("YYYY"))
           || NameCompare::sameName(mask, QLatin1String("YY")) || NameCompare::sameName(mask, QLatin1String("MM"))
           || NameCompare::sameName(mask, QLatin1String("LONGDAY"));
}

QString formatterPattern(const QString& mask)
{
    QString pattern = mask;
    // "M" stays a capital, because in a Qt date pattern "MM" is the month and "mm" the minutes.
    return pattern.replace(QLatin1Char('D'), QLatin1Char('d')).replace(QLatin1Char('Y'), QLatin1Char('y'));
}

QString manuallyFormatDate(const QDateTime& date, const QString& mask)
{
    if (!date.isValid())
        return QString();
    // Decided before the tokens are walked, since the D and Y in LONGDAY would be written as day
    // and year. The weekday replaces the whole mask, whatever else it holds.
    if (withoutPercent(mask).contains(QLatin1String("LONGDAY"), Qt::CaseInsensitive))
        return kWeekdays[size_t(SameDayAdditions::dayOfWeek(date) - 1)];
    if (mask.isEmpty())
        return formatDatePattern(date, kDefaultPattern);

    ZPRDateObject parts;
    parts.initWithNSDate(date);
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const bool percent = mask.at(i) == QLatin1Char('%');
        const qsizetype at = percent ? i + 1 : i;
        // A "%" may be the last character, so the position is checked before writeToken reads it.
        // With "%MM/%DD" and 5 March, i goes from 0 to 3 after "03", to 4 after the copied "/",
        // and to 7 after "05", giving "03/05". Each pass moves i on by at least one, so the loop
        // ends.
        const qsizetype length = at < mask.size() ? writeToken(mask, at, parts, out) : 0;
        if (length > 0)
            i = at + length;
        else if (percent)
            ++i;   // a "%" before anything else is dropped
        else
            out += mask.at(i++);
    }
    return out;
}

std::optional<QDateTime> readWithMask(const QString& text, const QString& mask)
{
    if (mask.isEmpty())
        return parseDatePattern(text, kDefaultPattern);
    QString pattern = withoutPercent(mask);
    QString numbered = text;
    if (pattern.contains(QLatin1String("MON"))) {
        // "MONTH" has to be replaced as a whole, or "TH" would stay behind the "MM". With
        // "DD-MON-YYYY" the text "05-MAR-2026" becomes "05-03-2026" and is read by "dd-MM-yyyy".
        const bool longNames = pattern.contains(QLatin1String("MONTH"));
        const auto& names = longNames ? kLongMonths : kShortMonths;
        for (size_t month = 0; month < names.size(); ++month)
            numbered.replace(names[month], twoDigits(qint64(month) + 1), Qt::CaseInsensitive);
        pattern.replace(longNames ? QLatin1String("MONTH") : QLatin1String("MON"), QLatin1String("MM"));
    }
    return parseDatePattern(numbered, formatterPattern(pattern));
}

bool isImpossibleDate(const QString& text, const QString& mask)
{
    if (isWeirdFormatting(mask))
        return false;
    // The parts of the mask in their order.
    const QString pattern = withoutPercent(mask.isEmpty() ? kDefaultPattern : mask).toUpper();
    QString order;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A letter counts only where its run begins, so "MM/DD/YYYY" gives "MDY", and MON or MONTH
        // gives a single "M".
        if ((c == QLatin1Char('M') || c == QLatin1Char('D') || c == QLatin1Char('Y')) && (i == 0 || pattern[i - 1] != c))
            order += c;
    }
    QString numbered = text;
    for (const auto* names : {&kLongMonths, &kShortMonths})
        for (size_t month = 0; month < names->size(); ++month)
            numbered.replace((*names)[month], twoDigits(qint64(month) + 1), Qt::CaseInsensitive);
    QList<qint64> numbers;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a non-digit, so that a number at the very end of
    // the text is closed too.
    for (qsizetype i = 0; i <= numbered.size(); ++i) {
        // isDigit also accepts the digits of other scripts; the bound keeps to ASCII.
        const bool digit = i < numbered.size() && numbered[i].isDigit() && numbered[i].unicode() < 0x80;
        if (digit && start < 0)
            start = i;
        else if (!digit && start >= 0) {
            // Only the first nine digits are kept, so a long run cannot overflow the conversion,
            // and the year still fits an int below.
            numbers.append(numbered.mid(start, std::min<qsizetype>(i - start, 9)).toLongLong());
            start = -1;
        }
    }
    // Numbers and parts are paired by position, so the counts must agree. "13452026" under
    // "MMDDYYYY" is one number against three parts and is not judged.
    if (order.isEmpty() || numbers.size() != order.size())
        return false;
    const qint64 month = order.contains(QLatin1Char('M')) ? numbers[order.indexOf(QLatin1Char('M'))] : 1;
    const qint64 day = order.contains(QLatin1Char('D')) ? numbers[order.indexOf(QLatin1Char('D'))] : 1;
    // A two-digit year is of this century; any year serves when the mask has none (29 February too).
    qint64 year = order.contains(QLatin1Char('Y')) ? numbers[order.indexOf(QLatin1Char('Y'))] : 2000;
    if (year < 100)
        year += 2000;
    if (month < 1 || month > 12)
        return true;
    // "02/30/26" gives month 2, day 30 and year 2026, whose February has 28 days, so the answer is
    // true. A year above 9999 is judged as 9999, a common year.
    return day < 1 || day > QDate(int(std::clamp<qint64>(year, 1, 9999)), int(month), 1).daysInMonth();
}

} // namespace DateWriter
