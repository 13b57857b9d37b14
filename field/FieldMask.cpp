/*
 * Shapes a text by walking mask and text in step: apply settles the whole-mask cases first, then
 * pads or turns away a text shorter than the mask, then builds the result one mask position at a
 * time.
 */
#include "field/FieldMask.h"

namespace FieldMask {

namespace {

bool onlyPads(const QString& mask)
{
    for (QChar c : mask)
        if (!QStringView(u"NXx0Oo").contains(c))
            return false;
    return true;
}

bool keeps(QChar m) { return QStringView(u"ANXanx").contains(m); }
bool drops(QChar m) { return QStringView(u"0Oo").contains(m); }

} // namespace

QString apply(const QString& text, const QString& mask)
{
    if (mask.isEmpty())
        return text;
    // These whole masks come first, so that "DD" still pads a single digit that is shorter than it.
    if (mask == QLatin1String("MM/DD/YYYY") || mask == QLatin1String("YYYY"))
        return text;
    if (mask == QLatin1String("YY"))
        return text.size() == 4 ? text.right(2) : text;
    if (mask == QLatin1String("DD") || mask == QLatin1String("MM"))
        return text.size() == 1 ? QLatin1Char('0') + text : text;

    QString source = text;
    // After this block the source is at least as long as the mask, which source.at(i) below needs.
    if (mask.size() > source.size()) {
        if (!onlyPads(mask))
            return text;
        source = source.leftJustified(mask.size(), QLatin1Char(' '));
    }
    QString shaped;
    // A literal uses up its position and text beyond the mask is cut: "1234567" under "XXX-XX"
    // gives "123-56".
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        if (keeps(m))
            shaped += source.at(i);
        else if (!drops(m))
            shaped += m;
    }
    return shaped;
}

} // namespace FieldMask
