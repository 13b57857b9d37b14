#include "base/ZPRUtilities.h"

#include "base/DateAdditions.h"
#include "base/StringUtilities.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

using namespace SameDayAdditions;

void ZPRUtilities::validateArray(QStringList& array, qint64 requiredCount)
{
    while (array.size() < requiredCount)
        array.append(QString());
}

void ZPRUtilities::validateTXTArray(QStringList& array, qint64 requiredCount)
{
    if (array.size() >= requiredCount)
        return;
    // An empty record has no text to move.
    if (!array.isEmpty() && array.size() <= 26 && array.size() < requiredCount - 1) {
        const QString text = array.takeLast();
        validateArray(array, requiredCount);
        array[requiredCount - 2] = text;
        return;
    }
    validateArray(array, requiredCount);
}

QString ZPRUtilities::validateEIN(const QString& ein)
{
    if (ein.contains(QLatin1Char('-')) || ein.size() < 2)
        return ein;
    return ein.left(2) + QLatin1Char('-') + ein.mid(2);
}

QString ZPRUtilities::validateSSN(const QString& ssn)
{
    const QString digits = StringUtilities::removeNonNumbersWhole(ssn);
    if (digits.size() != 9)
        return ssn;
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 2) + QLatin1Char('-') + digits.mid(5);
}

QString ZPRUtilities::validateXML(const QString& text)
{
    QString xml = text.isNull() ? QStringLiteral("") : text;
    if (!xml.isEmpty() && xml.back() == QChar(u'\0'))
        xml.chop(1);
    // The ampersand first, so that the entities written after it stay as they are.
    return xml.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

QString ZPRUtilities::xmlCharactersOnly(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(text.at(i)).append(text.at(i + 1));
            ++i;
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD)) {
            kept.append(QChar(c));
        }
    }
    return kept;
}

QString ZPRUtilities::xmlLine(const QString& line)
{
    return xmlCharactersOnly(line)
        .replace(QLatin1Char('\t'), QLatin1String("&#9;"))
        .replace(QLatin1Char('\n'), QLatin1String("&#10;"))
        .replace(QLatin1Char('\r'), QLatin1String("&#13;"));
}

namespace {

std::optional<QDateTime> readDate(const QString& text);

} // namespace

std::optional<QDateTime> ZPRUtilities::stringToDate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A payroll file repeats its few paydays on thousands of records, and every date read anew
    // costs a conversion to local time: the answers are kept by their text.
    thread_local QHash<QString, std::optional<QDateTime>> known;
    if (const auto found = known.constFind(text); found != known.cend())
        return *found;
    if (known.size() >= 4096)
        known.clear();
    return *known.insert(text, readDate(text));
}

namespace {

std::optional<QDateTime> readDate(const QString& text)
{
    QString typed = text;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 2) {
        // The year's leading digits; saturating keeps an overlong year too long to parse.
        qint64 year = 0;
        for (QChar c : parts.at(2)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            year = std::min<qint64>(year * 10 + (c.unicode() - '0'), 100000);
        }
        if (year <= 40)
            year += 2000;
        else if (year < 100)
            year += 1900;
        typed = parts.at(0) + QLatin1Char('/') + parts.at(1) + QLatin1Char('/')
                + QString::number(year);
    }
    if (auto date = parseDatePattern(typed, QStringLiteral("MMddyy")))
        return date;
    return parseDatePattern(typed, QStringLiteral("MM/dd/yyyy"));
}

} // namespace

bool ZPRUtilities::stringToBoolean(const QString& text)
{
    return !text.isEmpty() && QStringView(u"1Xx").contains(text.at(0));
}

QString ZPRUtilities::booleanToString(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString ZPRUtilities::formNameToFileName(const QString& path)
{
    return QFileInfo::exists(path) ? path : StringUtilities::replaceLastComponentSpaces(path);
}

std::optional<QDateTime> ZPRUtilities::ChangeDatePassed(const std::optional<QDateTime>& date,
                                                        const QString& dateFormula,
                                                        qint64 offsetLength)
{
    if (!date)
        return std::nullopt;
    const QString& title = dateFormula;
    if (title.endsWith(QLatin1String("Federal"))) {
        // Semiweekly deposits: Wednesday to Friday fall due on the next Wednesday, Saturday to
        // Tuesday on the next Friday. Indexed by weekday, Sunday first.
        static constexpr qint64 kDaysToDueDate[] = {5, 4, 3, 7, 6, 5, 6};
        const qint64 weekday = dayOfWeek(*date);
        if (weekday < 1 || weekday > 7) {
            platform::systemLog(QStringLiteral("Date miscalculation in ChangeDatePassed"));
            return date;
        }
        return addDays(*date, kDaysToDueDate[weekday - 1]);
    }
    if (title.size() < 3 || offsetLength < 1 || offsetLength > title.size())
        return date;

    // Every digit from the sign on forms the count; titles hold small counts, and the cap
    // keeps a garbled one inside the calendar.
    qint64 count = 0;
    for (QChar c : StringUtilities::removeNonNumbersWhole(title.mid(offsetLength - 1)))
        count = std::min<qint64>(count * 10 + (c.unicode() - '0'), 1'000'000);
    if (count == 0)
        return date;
    const qint64 step = title.at(offsetLength - 1) == QLatin1Char('+') ? 1 : -1;
    const bool monthMode = title.right(3).contains(QLatin1Char('M'), Qt::CaseInsensitive);
    const bool businessDays = title.endsWith(QLatin1String("BD"));
    const bool weekendRoll = title.endsWith(QLatin1Char('*')) || title.endsWith(QLatin1String("SW"));

    // Days move by the calendar, so that a DST change in between cannot shift the day.
    QDateTime result;
    if (monthMode) {
        result = date->addMonths(int(step * count));
        if (isLastDayOfMonth(*date)) {
            const qint64 month = monthOfYear(result);
            result = dateWithValues(lastDayOfMonth(month, yearOfDate(result)), month,
                                    result.date().year());
        }
    } else if (businessDays) {
        // Each step skips the weekend it lands on: forward on to Monday, backward on to Friday.
        const QDate start = date->date();
        QDate day = start;
        for (qint64 i = 0; i < count; ++i) {
            day = day.addDays(step);
            if (day.dayOfWeek() == (step > 0 ? Qt::Saturday : Qt::Sunday))
                day = day.addDays(2 * step);
        }
        result = addDays(*date, start.daysTo(day));
    } else {
        result = addDays(*date, step * count);
    }
    if (weekendRoll) {
        if (dayOfWeek(result) == 7)
            result = addDays(result, 2);
        else if (dayOfWeek(result) == 1)
            result = addDays(result, 1);
    }
    return result;
}

bool ZPRUtilities::debugModeActive()
{
    return true;
}

void ZPRUtilities::debugAlert(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [text] {
            platform::Presenter::shared().alert(QStringLiteral("Error!"), text,
                                                {QStringLiteral("OK")});
        },
        Qt::QueuedConnection);
}
