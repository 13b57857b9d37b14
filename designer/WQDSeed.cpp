#include "designer/WQDSeed.h"

#include "base/LeadingNumber.h"

namespace WQDSeed {

qint32 readNumber(const QString& text) { return LeadingNumber::whole32(text); }

bool readBoolean(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

platform::Decimal readDecimal(const QString& text)
{
    // Only the plain digits and point: an exponent or a second point ends the number.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool point = false;
    while (i < text.size() && (text.at(i).isDigit() || (!point && text.at(i) == u'.'))) {
        point = point || text.at(i) == u'.';
        ++i;
    }
    return platform::Decimal::parse(QStringView(text).mid(start, i - start)).value_or(platform::Decimal());
}

qint16 typeFromWord(const QString& word)
{
    static const char* const words[] = {"CHAR", "DATE", "INT", "DECIMAL", "N/A"};
    for (int i = 0; i < 5; ++i)
        if (word.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0)
            return qint16(i + 1);
    // The publisher writes the integer type as INTEGER; read it back as the integer type.
    if (word.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return 3;
    return 0;
}

} // namespace WQDSeed
