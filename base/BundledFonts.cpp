#include "base/BundledFonts.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace BundledFonts {

namespace {

// Form font names and the shipped family that stands for each.
const std::pair<const char*, const char*> kSubstitutes[] = {
    {"Helvetica", "Liberation Sans"},       {"Arial", "Liberation Sans"},
    {"Helvetica Neue", "Liberation Sans"},  {"Times", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"}, {"Times-Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},         {"Courier New", "Liberation Mono"},
};

// A system may hold its own copies of the shipped families, under the same names and styles. The
// font database then keeps whichever copy fontconfig lists last, and that order changes with the
// path of the shipped files: the forms would be drawn now with one copy, now with the other. The
// system's copies of the shipped families are set aside, so that the shipped files are the ones used.
void setAsideSystemCopies(const QStringList& files)
{
    QSet<QString> families;
    for (const QString& file : files) {
        int faces = 0;
        FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(QFile::encodeName(file).constData()), 0,
                                          nullptr, &faces);
        if (!face)
            continue;
        FcChar8* family = nullptr;
        if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
        FcPatternDestroy(face);
    }
    if (families.isEmpty())
        return;
    QString rules = QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><selectfont><acceptfont><glob>%1/*</glob>"
                                   "</acceptfont><rejectfont>")
                        .arg(folder().toHtmlEscaped());
    for (const QString& family : families)
        rules += QStringLiteral("<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>")
                     .arg(family.toHtmlEscaped());
    rules += QStringLiteral("</rejectfont></selectfont></fontconfig>");
    FcConfig* config = FcConfigGetCurrent();
    if (config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.toUtf8().constData()),
                                                 FcFalse))
        FcConfigBuildFonts(config);
}

int registerOnce()
{
    QStringList files;
    for (const QString& name : QDir(folder()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        files << folder() + "/" + name;
    setAsideSystemCopies(files);
    int registered = 0;
    for (const QString& file : files)
        if (QFontDatabase::addApplicationFont(file) >= 0)
            ++registered;
    if (registered > 0)
        for (const auto& [name, family] : kSubstitutes)
            QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(family));
    return registered;
}

} // namespace

QString folder() { return platform::bundleResource(QStringLiteral("fonts")); }

int registerBundledFonts()
{
    static const int registered = registerOnce();
    return registered;
}

} // namespace BundledFonts
