/*
 * Filters and reformats short texts, converts between bytes and base64, splits CSV text into rows
 * and draws rotated text. Apart from one compiled pattern the functions keep no state between
 * calls, and the number formatters return a text they cannot shape unchanged instead of reporting
 * an error. The digit filters share keepOnly, and the base64 text functions wrap the byte
 * functions with a Latin-1 conversion.
 */
#include "base/StringUtilities.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace StringUtilities {

namespace {

QString keepOnly(const QString& text, QStringView allowed)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (allowed.contains(c))
            kept += c;
    }
    return kept;
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

} // namespace

QString spacesToUnderscores(const QString& text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString formatSSN(const QString& text)
{
    // The slash test spares a nine-character date such as "1/22/2024". The characters are not
    // checked to be digits. A formatted result has eleven characters, so formatting it again
    // changes nothing.
    if (text.contains(QLatin1Char('/')) || text.size() != 9)
        return text;
    return text.left(3) + QLatin1Char('-') + text.mid(3, 2) + QLatin1Char('-') + text.mid(5);
}

QString removeNonNumbers(const QString& text) { return keepOnly(text, u"1234567890.-"); }
QString removeNonNumbersWhole(const QString& text) { return keepOnly(text, u"1234567890"); }
QString removeNonNumbersIncludingDashes(const QString& text) { return removeNonNumbersWhole(text); }

bool missingDecimal(const QString& text) { return !text.contains(QLatin1Char('.')); }

QString validatePhoneNumber(const QString& text)
{
    if (text.isEmpty()
        || (text.size() >= 5 && text.at(0) == QLatin1Char('(') && text.at(4) == QLatin1Char(')')))
        return text;
    const QString digits = removeNonNumbersIncludingDashes(text);
    if (digits.size() <= 9)
        return text;
    return QLatin1Char('(') + digits.left(3) + QLatin1String(") ") + digits.mid(3, 3)
           + QLatin1Char('-') + digits.mid(6);
}

bool validateEMail(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(.+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*)")));
    return pattern.match(text).hasMatch();
}

qsizetype occurrenceCountOfCharacter(const QString& text, QChar character)
{
    return text.count(character);
}

void drawWithBasePoint(QPainter& painter, const QString& text, QPointF point,
                       double angleDegrees, const QFont& font, const QColor& color)
{
    painter.save();
    // Moving before turning puts the origin on the point, so the text turns around it.
    painter.translate(point);
    // The painter's y axis points down, so a counter-clockwise turn is a negative rotation.
    painter.rotate(-angleDegrees);
    painter.setFont(font);
    painter.setPen(color);
    // Measured for the painter's own device, whose resolution may differ from the screen's.
    const QFontMetricsF metrics(font, painter.device());
    const double width = metrics.horizontalAdvance(text);
    // With ascent 12 and descent 4 the height is 16 and the baseline lands at y = 4, so the text
    // spans -8 to 8 around the point.
    painter.drawText(QPointF(-width / 2, -metrics.height() / 2 + metrics.ascent()), text);
    painter.restore();
}

QString fromBase64String(const QString& base64)
{
    return QString::fromLatin1(base64DataFromString(base64));
}

QByteArray base64DataFromString(const QString& base64)
{
    QByteArray bytes;
    bytes.reserve(base64.size() / 4 * 3);
    int group[4];
    int filled = 0;
    for (QChar c : base64) {
        if (c == QLatin1Char('=')) {
            // Padding ends the text: two characters carry one byte, three carry two.
            if (filled >= 2)
                bytes.append(char((group[0] << 2) | (group[1] >> 4)));
            if (filled == 3)
                bytes.append(char(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            return bytes;
        }
        // A skipped character leaves the group as it is, so a group may run across a line break.
        const int value = base64Value(c);
        if (value < 0)
            continue;
        group[filled++] = value;
        // Four 6-bit values make three bytes: "QUJD" is 16, 20, 9, 3 and gives 65, 66, 67.
        if (filled == 4) {
            bytes.append(char((group[0] << 2) | (group[1] >> 4)));
            bytes.append(char(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            bytes.append(char(((group[2] & 0x03) << 6) | group[3]));
            filled = 0;
        }
    }
    return bytes;
}

QString toBase64String(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return base64StringFromData(bytes, bytes.size());
}

QString base64StringFromData(const QByteArray& data, qint64 lineLength)
{
    QString text;
    qint64 charsOnLine = 0;
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype remaining = data.size() - at;
        unsigned char in[3] = {0, 0, 0};
        for (int i = 0; i < 3 && i < remaining; ++i)
            in[i] = static_cast<unsigned char>(data.at(at + i));
        const int out[4] = {in[0] >> 2, ((in[0] & 0x03) << 4) | (in[1] >> 4),
                            ((in[1] & 0x0F) << 2) | (in[2] >> 6), in[2] & 0x3F};
        // One leftover byte needs two characters and two bytes need three; "=" fills the group up
        // to four. The zeros in the input array supply the missing low bits.
        const int significant = remaining >= 3 ? 4 : int(remaining) + 1;
        for (int i = 0; i < 4; ++i)
            text += i < significant ? QLatin1Char(kBase64Alphabet[out[i]]) : QLatin1Char('=');
        at += 3;
        charsOnLine += 4;
        // The position moves in threes and so meets each multiple of 90. This break does not reset
        // charsOnLine: the two kinds of break are counted apart.
        if (at % 90 == 0)
            text += QLatin1Char('\n');
        if (lineLength > 0 && charsOnLine >= lineLength) {
            charsOnLine = 0;
            text += QLatin1Char('\n');
        }
    }
    return text;
}

QString replaceLastComponentSpaces(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so start is 0 and the whole text counts as the last
    // component.
    const qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
    return path.left(start) + spacesToUnderscores(path.mid(start));
}

// Reads character by character with one character of lookahead; while quoted is set, commas and
// line ends are plain text. Rows may differ in length, and an empty line gives a row with one
// empty field.
QList<QStringList> csvRows(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (next == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
            continue;
        }
        rowStarted = true;
        // A quote opens a quoted field only while the field is still empty; after other characters
        // it is kept as text.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && next == QLatin1Char('\n'))
                ++i;
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
        }
    }
    // Keeps a last row that has no line end, so "a," gives "a" and an empty field. A text that
    // finishes with a line end adds no extra row.
    if (rowStarted) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace StringUtilities
