// Our own reader and writer of the Unicode date patterns the program uses. Qt's own reader
// puts every "yy" in the 1900s and forgives text that does not fit, so it is not used.
#include "base/DateAdditions.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace SameDayAdditions {

namespace {

// One run of a pattern letter ("MM"), or literal text when letter is null.
struct Token {
    QChar letter;
    int count = 0;
    QString literal;

    // Separates fields read as digits from fields read as names: "M" and "MM" are digits, "MMM"
    // and longer are month names, and "E" is a weekday name at any length. A literal token has a
    // null letter and falls to the default case.
    bool isNumeric() const
    {
        switch (letter.unicode()) {
        case 'y': case 'd': case 'H': case 'm': case 's':
            return true;
        case 'M':
            return count <= 2;
        default:
            return false;
        }
    }
};

bool isFieldLetter(QChar c)
{
    return QStringView(u"yMdHmsE").contains(c);
}

// Splits the pattern into runs of one repeated field letter and stretches of literal text, in
// pattern order. A letter outside isFieldLetter, such as "h", counts as literal text.
std::vector<Token> tokenize(const QString& pattern)
{
    std::vector<Token> tokens;
    auto appendLiteral = [&](const QString& text) {
        if (tokens.empty() || !tokens.back().letter.isNull())
            tokens.push_back(Token{});
        tokens.back().literal += text;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // 'text' is literal, '' is one apostrophe, inside quotes too.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                appendLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString quoted;
            for (++i; i < pattern.size(); ++i) {
                if (pattern.at(i) != QLatin1Char('\''))
                    quoted += pattern.at(i);
                else if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\''))
                    quoted += pattern.at(++i);
                else
                    break;
            }
            // Steps over the closing quote. With an unclosed quote i is already at the end: the
            // rest of the pattern has become literal text and the outer loop stops.
            ++i;
            appendLiteral(quoted);
        } else if (isFieldLetter(c)) {
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            tokens.push_back(Token{c, int(end - i), {}});
            i = end;
        } else {
            appendLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

QString monthName(int month, int count)
{
    return QLocale::c().monthName(month, count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
}

// Our weekday 1 = Sunday; QLocale counts 1 = Monday.
QString weekdayName(int weekday, int count)
{
    // Sunday, 1 here, becomes 7 and Monday, 2 here, becomes 1. The C locale keeps the names
    // English whatever the user's settings.
    return QLocale::c().dayName(weekday == 1 ? 7 : weekday - 1,
                                count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
}

// Which of the names 1..last begins the text at pos, without regard to case; 0 when none.
// The longest match wins, so "June" is not read as "Jun" followed by "e".
template <typename NameOf>
int matchName(const QString& text, qsizetype& pos, int last, NameOf nameOf)
{
    int found = 0;
    qsizetype length = 0;
    for (int i = 1; i <= last; ++i) {
        const QString name = nameOf(i);
        if (name.size() > length
            && QStringView(text).mid(pos).startsWith(name, Qt::CaseInsensitive)) {
            found = i;
            length = name.size();
        }
    }
    pos += length;
    return found;
}

// minDigits..maxDigits ASCII digits at pos; -1 when fewer are there.
int readNumber(const QString& text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Stops at maxDigits even when more digits follow, which is how "yyyyMMdd" splits "20240115"
    // into 2024, 01 and 15.
    while (digits < maxDigits && pos < text.size() && text.at(pos) >= QLatin1Char('0')
           && text.at(pos) <= QLatin1Char('9')) {
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

QString padded(qint64 value, int width)
{
    // The width is a minimum: 7 at width 2 gives "07", while 2024 at width 1 stays "2024".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// Walks the tokens with one position in the text: each token must match where the one before it
// ended, and the first that does not ends the reading with nothing. Ranges are checked after the
// loop, because the last valid day depends on month and year, which may come later in the pattern.
std::optional<QDateTime> parseDatePattern(const QString& text, const QString& pattern)
{
    const std::vector<Token> tokens = tokenize(pattern);
    // Fields the pattern leaves out keep these values, so "08:30" read with "HH:mm" is 1 January
    // 1970, 08:30. Weekday 0 means that none was read.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, weekday = 0;
    qsizetype pos = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.letter.isNull()) {
            if (!QStringView(text).mid(pos).startsWith(token.literal))
                return std::nullopt;
            pos += token.literal.size();
            continue;
        }
        const char letter = char(token.letter.unicode());
        if (letter == 'E') {
            weekday = matchName(text, pos, 7, [&](int d) { return weekdayName(d, token.count); });
            if (weekday == 0)
                return std::nullopt;
            continue;
        }
        if (letter == 'M' && !token.isNumeric()) {
            month = matchName(text, pos, 12, [&](int m) { return monthName(m, token.count); });
            if (month == 0)
                return std::nullopt;
            continue;
        }
        // When another digit field follows directly, only a fixed width shows where this one ends.
        // With separators, as in "M/d/yyyy", month and day take one or two digits, so "3/5/2024"
        // and "03/05/2024" both fit.
        const bool abutting = i + 1 < tokens.size() && tokens[i + 1].isNumeric();
        int minDigits = 1, maxDigits = 2;
        if (letter == 'y' && token.count == 2) {
            minDigits = maxDigits = 2;
        } else if (letter == 'y') {
            maxDigits = std::max(token.count, 4);
            minDigits = abutting ? maxDigits : 1;
        } else if (abutting) {
            minDigits = maxDigits = token.count;
        }
        const int value = readNumber(text, pos, minDigits, maxDigits);
        if (value < 0)
            return std::nullopt;
        switch (letter) {
        // Two-digit years split at 40: "40" gives 2040 and "41" gives 1941. With any other letter
        // count the number is the year itself.
        case 'y': year = token.count == 2 ? (value <= 40 ? 2000 + value : 1900 + value) : value; break;
        case 'M': month = value; break;
        case 'd': day = value; break;
        case 'H': hour = value; break;
        case 'm': minute = value; break;
        case 's': second = value; break;
        }
    }
    // Text left over after the last token is refused. The month test must stay ahead of
    // lastDayOfMonth, which is thus called only with months 1 to 12. Hour, minute and second need
    // no lower bound, since negative values were turned away in the loop.
    if (pos != text.size() || year < 1 || month < 1 || month > 12 || day < 1
        || day > lastDayOfMonth(month, year) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDateTime result = dateWithValues(day, month, year, hour, minute, second);
    // A weekday named in the text must agree with the date; without one in the pattern the
    // comparison is skipped.
    if (!result.isValid() || (weekday != 0 && dayOfWeek(result) != weekday))
        return std::nullopt;
    return result;
}

QString formatDatePattern(const QDateTime& date, const QString& pattern)
{
    if (!date.isValid())
        return {};
    const QDate day = date.date();
    const QTime time = date.time();
    QString out;
    for (const Token& token : tokenize(pattern)) {
        const int n = token.count;
        switch (token.letter.unicode()) {
        case 0: out += token.literal; break;
        // "yy" drops the century, so 2005 is written "05"; parseDatePattern restores the same year
        // only for 1941 to 2040.
        case 'y': out += n == 2 ? padded(day.year() % 100, 2) : padded(day.year(), n); break;
        case 'M': out += n <= 2 ? padded(day.month(), n) : monthName(day.month(), n); break;
        case 'd': out += padded(day.day(), n); break;
        case 'H': out += padded(time.hour(), n); break;
        case 'm': out += padded(time.minute(), n); break;
        case 's': out += padded(time.second(), n); break;
        case 'E': out += weekdayName(int(dayOfWeek(date)), n); break;
        }
    }
    return out;
}

} // namespace SameDayAdditions
