#include "form/FormFonts.h"

#include <QFontDatabase>
#include <QHash>

namespace FormFonts {

namespace {

constexpr double kDefaultSize = 12;

QFont fontOfFamily(const QString& family, double size)
{
    QFont font(family);
    // Sizes are in painter units, so a point is a point on the screen, in an image and in a PDF;
    // unhinted outlines keep the widths the same at every zoom.
    font.setPixelSize(qMax(1, qRound(size > 0 ? size : kDefaultSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

FaceName parseFaceName(const QString& name)
{
    FaceName face{name.trimmed()};
    for (bool found = true; found;) {
        found = false;
        for (auto [suffix, trait] : {std::pair{QLatin1String(" bold"), &face.bold}, std::pair{QLatin1String(" italic"), &face.italic}})
            if (face.family.endsWith(suffix, Qt::CaseInsensitive)) {
                face.family.chop(suffix.size());
                face.family = face.family.trimmed();
                *trait = found = true;
            }
    }
    return face;
}

std::optional<QString> installedFamily(const QString& family)
{
    // Answers are kept, found or not: asking the font database costs about half a millisecond and
    // every field asks while a page loads. Fonts are registered at start; fonts installed later
    // are seen after the restart the font installer asks for. An empty answer means not found.
    static QHash<QString, QString> answers;
    const QString key = family.toLower();
    if (const auto known = answers.constFind(key); known != answers.cend())
        return known->isEmpty() ? std::nullopt : std::optional<QString>(*known);
    if (family.isEmpty())
        return std::nullopt;
    QString& answer = answers[key];
    for (const QString& candidate : QStringList{family} + QFont::substitutes(family))
        if (QFontDatabase::hasFamily(candidate))
            return answer = candidate;
    return std::nullopt;
}

std::optional<QFont> fontNamed(const QString& name, double size)
{
    const FaceName face = parseFaceName(name);
    const auto family = installedFamily(face.family);
    if (!family)
        return std::nullopt;
    QFont font = fontOfFamily(*family, size);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

QFont sansFont(double size)
{
    QFont font = fontOfFamily(installedFamily(QStringLiteral("Liberation Sans")).value_or(QStringLiteral("Sans")), size);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace FormFonts
